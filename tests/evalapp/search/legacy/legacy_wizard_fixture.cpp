/*
 * Implements the legacy wizard fixture. SetUp routes every message box to answer() and every
 * program end to a counter, and TearDown removes both handlers before the base fixture tears down.
 * Port traffic is reported in whole PortReads: each port's status-read count is divided by a
 * per-PortRead figure, measured once per process on a scratch machine. Controls are found by
 * object name among the open wizard's children, so each helper needs open_wizard() to have run
 * first.
 */
#include "legacy_wizard_fixture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "chip/chip.h"
#include "chip/link_error.h"
#include "chip/register_map.h"
#include "search/legacy/legacy_wizard.h"
#include "search/legacy/program_end.h"
#include "virtual_machine.h"

namespace evalapp::test {

using search::legacy::PromptRequest;

namespace {
constexpr std::size_t kEnoughPrompts = 50;  // a question asked more often than this would never end
// Shared by every test in the process; zero means not yet measured, and the first SetUp fills it
// in.
uint64_t g_status_reads_per_port_read = 0;
const char* const kPageNames[] = {"wiz_panelstart", "wiz_panel1", "wiz_panel2", "wiz_panel3"};
}  // namespace

void LegacyWizardTest::SetUp() {
    ProgramTest::SetUp();
    // The measurement builds its own scratch machine, so it has to run before machine() sets up
    // this test's machine, which would otherwise be replaced.
    if (g_status_reads_per_port_read == 0) g_status_reads_per_port_read = status_reads_per_port_read();
    machine();
    search::legacy::set_prompt_handler([this](QWidget*, const PromptRequest& request) { return answer(request); });
    search::legacy::set_program_end_handler([this] { ++program_ends; });
}

void LegacyWizardTest::TearDown() {
    // The QPointer is null if the wizard already deleted itself, and deleting null does nothing.
    delete wizard_.data();
    main_window_.reset();
    // Clearing the handlers keeps later code from calling into this fixture after it is gone.
    search::legacy::set_prompt_handler(nullptr);
    search::legacy::set_program_end_handler(nullptr);
    ProgramTest::TearDown();
}

// How many status reads one PortRead makes, measured on a port of its own.
uint64_t LegacyWizardTest::status_reads_per_port_read() {
    sim::World& scratch = vela::test::use_virtual_machine("port 0x378");
    {
        // One read of one register makes exactly one PortRead, so the port's status reads
        // afterwards are the per-PortRead figure.
        chip::Chip scratch_chip(chip::Library(), {.medium = chip::Medium::printer_port,
                                                  .port_address = 0x378,
                                                  .device_address = 0x5C});
        scratch_chip.read(chip::reg::kCompanyId);
    }
    return scratch.port(0).stats().status_reads;
}

// Records the request, then runs when_asked, so the hook sees prompts already counting this box.
// Scripted answers are used in order; once they run out it picks Ok, else No, if offered, else
// NoButton.
QMessageBox::StandardButton LegacyWizardTest::answer(const PromptRequest& request) {
    prompts.push_back(request);
    if (when_asked) when_asked();
    // The 51st box is a failure, and Yes is returned so that a question asked in a loop can end.
    if (prompts.size() > kEnoughPrompts) {
        ADD_FAILURE() << "asked too often: " << request.text.toStdString();
        return QMessageBox::Yes;
    }
    if (!answers.empty()) {
        const QMessageBox::StandardButton given = answers.front();
        answers.pop_front();
        return given;
    }
    for (const auto button : {QMessageBox::Ok, QMessageBox::No})
        if (request.buttons.testFlag(button)) return button;
    return QMessageBox::NoButton;
}

search::legacy::soft_ini_frm& LegacyWizardTest::open_wizard() {
    // The QPointer turns null by itself when the wizard deletes itself on closing.
    wizard_ = search::legacy::show_legacy_wizard(&main_window());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(wizard_.data()));
    return *wizard_;
}

search::legacy::soft_ini_frm& LegacyWizardTest::wizard() {
    if (!wizard_) throw std::logic_error("the wizard is not open");
    return *wizard_;
}

mainwin::MainForm& LegacyWizardTest::main_window() {
    if (!main_window_) main_window_ = std::make_unique<mainwin::MainForm>(library());
    return *main_window_;
}

bool LegacyWizardTest::wizard_open() {
    // A wizard closed with deleteLater lives until deferred deletes are delivered, so they are
    // flushed before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return !wizard_.isNull();
}

QString LegacyWizardTest::text_of(const char* label) { return control<QLabel>(label).text(); }

void LegacyWizardTest::click(const char* button) { QTest::mouseClick(&control<QPushButton>(button), Qt::LeftButton); }

void LegacyWizardTest::choose(const char* option) {
    QRadioButton& button = control<QRadioButton>(option);
    // The click lands six pixels from the left edge, halfway down, which is on the round indicator
    // and not on the caption.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(6, button.height() / 2));
    ASSERT_TRUE(button.isChecked()) << option;
}

void LegacyWizardTest::enter_base_address(const QString& text) {
    QLineEdit& box = control<QLineEdit>("SMBus_Base_Addr_txt");
    // Select all, then Backspace, empties the box; the assert then catches any typing the box
    // rejects or changes, such as a length limit.
    box.selectAll();
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, text);
    ASSERT_EQ(box.text(), text);
}

void LegacyWizardTest::search_on(const char* option) {
    click("Command2");
    choose(option);
    click("Command2");
    click("Command2");
}

QString LegacyWizardTest::page_in_sight() {
    QString in_sight;
    for (const char* name : kPageNames) {
        if (!control<QFrame>(name).isVisible()) continue;
        // A second visible page makes the answer empty rather than naming either page.
        if (!in_sight.isEmpty()) return {};
        in_sight = QString::fromLatin1(name);
    }
    return in_sight;
}

bool LegacyWizardTest::data_inverted() {
    VARIANT_BOOL inverted = VARIANT_FALSE;
    chip::check(library().engine()->get_DataInverted(&inverted), "DataInverted");
    // Any non-zero VARIANT_BOOL counts as inverted.
    return inverted != VARIANT_FALSE;
}

void LegacyWizardTest::swap_machine(std::string_view topology) {
    sim::World& swapped = vela::test::use_virtual_machine(topology);
    // The new machine's clock is put in manual mode at zero.
    swapped.clock().set_manual(0.0);
}

std::vector<int> LegacyWizardTest::port_reads() {
    std::vector<int> reads;
    sim::World& current = sim::process_world();
    for (std::size_t i = 0; i < current.port_count(); ++i) {
        const uint64_t status_reads = current.port(i).stats().status_reads;
        // A count that does not divide evenly means some PortRead stopped partway.
        EXPECT_EQ(status_reads % g_status_reads_per_port_read, 0u) << "a read cut short on port " << i;
        reads.push_back(int(status_reads / g_status_reads_per_port_read));
    }
    return reads;
}

}  // namespace evalapp::test
