/*
 * Drives the older initialisation wizard. load sets up the start page, the base address, the
 * engine and the platform check. Next and Back then move legacy_step_ through the pages that
 * kStepViews describes. Next on the instructions page runs the search and shows its result, and
 * the following Next finishes: it hands exactly one found chip to the main window, or else ends
 * the program. The controls come from build_soft_ini_frm_controls, and LegacySearch holds the
 * search state that the slots drive with the medium choice, the base address and the search calls.
 * legacy_step_ is the only navigation state.
 */
#include "search/legacy/soft_ini_frm.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "chip/chip.h"
#include "chip/search_texts.h"
#include "mainwin/main_form.h"
#include "mainwin/windows_font.h"
#include "search/base_address.h"
#include "search/legacy/check_for_old_part.h"
#include "search/legacy/legacy_prompt.h"
#include "search/legacy/legacy_texts.h"
#include "search/legacy/os_platform.h"
#include "search/legacy/program_end.h"
#include "search/os_build.h"
#include "ui/twips.h"

namespace evalapp::search::legacy {

namespace {

using chip::hex_text;
using Controls = SoftIniFrmControls;

// Step 1 is the medium page, reached only by stepping; step 4 exists only for the moment Finish
// runs in on_next_clicked.
constexpr uint8_t kStartStep = 0;
constexpr uint8_t kInstructionsStep = 2;
constexpr uint8_t kResultStep = 3;
const QString kNextCaption = QStringLiteral("Next >");
const QString kFinishCaption = QStringLiteral("Finish");

// What the steps before the search show, whether reached by Next or by Back.
struct StepView {
    // The page is named as a pointer to a member of the controls, so the table can exist before
    // any control is built.
    QFrame* Controls::*page;
    bool back_enabled;
    bool press_next_text;
};
// Indexed by step, so it covers steps 0 to 2 only; search_step shows the result page itself.
const StepView kStepViews[] = {
    {&Controls::start_page, false, false},
    {&Controls::medium_page, true, false},
    {&Controls::instructions_page, true, true},
};

// Makes the widget a separate dialog window despite its parent, with title, system menu, minimise
// and close buttons; set_up_window fixes its size.
constexpr Qt::WindowFlags kFixedDialog = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// The hourglass for as long as the search holds the user-interface thread, also when it fails.
class WaitPointer {
public:
    WaitPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitPointer() { QGuiApplication::restoreOverrideCursor(); }
    // Not copyable, so exactly one restore follows each set.
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;
};

}  // namespace

// With no main window the search gets a default-constructed library. The search calls the lambda
// with a device address, and only a Yes answer accepts that device.
soft_ini_frm::soft_ini_frm(mainwin::MainForm* main_window)
    : QWidget(main_window, kFixedDialog),
      main_window_(main_window),
      controls_(build_soft_ini_frm_controls(*this)),
      search_(main_window ? main_window->library() : chip::Library(), [this](uint8_t address) { return ask_use_device(this, address) == QMessageBox::Yes; }) {
    // Runs after the member initialisers, so the controls it reaches already exist.
    set_up_window();
    connect_controls();
}

soft_ini_frm::~soft_ini_frm() = default;

void soft_ini_frm::set_up_window() {
    setObjectName(QStringLiteral("soft_ini_frm"));
    // Every close, whether by Cancel, Finish or the title bar, deletes the wizard;
    // show_legacy_wizard hands back an unowned pointer on that basis.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Software Initialisation Wizard"));
    setFont(mainwin::windows_font(8.25));
    setFixedSize(ui::px(4665), ui::px(3450));
    // Centres the window on its screen's available area; with no screen it stays where Qt put it.
    if (const QScreen* where = screen()) move(where->availableGeometry().center() - rect().center());
}

void soft_ini_frm::connect_controls() {
    connect(controls_.parallel_port_option, &QRadioButton::toggled, this,
            &soft_ini_frm::on_parallel_port_option_toggled);
    connect(controls_.smbus_option, &QRadioButton::toggled, this, &soft_ini_frm::on_smbus_option_toggled);
    connect(controls_.next_button, &QPushButton::clicked, this, &soft_ini_frm::on_next_clicked);
    connect(controls_.back_button, &QPushButton::clicked, this, &soft_ini_frm::on_back_clicked);
    connect(controls_.cancel_button, &QPushButton::clicked, this, &soft_ini_frm::on_cancel_clicked);
}

void soft_ini_frm::load() {
    legacy_step_ = kStartStep;
    show_step(kStartStep);
    controls_.introduction_label->show();
    // Replaces the built-in "0000" with the library's current SMBus base address in hex.
    controls_.base_address_entry->setText(hex_text(uint32_t(search_.read_smbus_base_address())));
    search_.prepare_engine();
    offer_onboard_smbus();
}

void soft_ini_frm::offer_onboard_smbus() {
    // The OsInfo component is created once and kept for the wizard's lifetime.
    if (!os_info_) os_info_ = create_os_info();
    // Any platform other than "Win32" disables the SMBus choice and shows the warning; the
    // parallel port option starts selected, so the disabled option is not the chosen one.
    if (onboard_smbus_reachable(read_platform(*os_info_))) return;
    controls_.smbus_option->setEnabled(false);
    controls_.smbus_warning_label->show();
}

void soft_ini_frm::show_page(QFrame* page) {
    // Exactly one of the four pages stays visible.
    for (QFrame* each : controls_.pages()) each->setVisible(each == page);
}

// Called only with steps 0 to 2, because on_next_clicked and on_back_clicked call it only while
// the step is below kResultStep.
void soft_ini_frm::show_step(uint8_t step) {
    const StepView& view = kStepViews[step];
    show_page(controls_.*view.page);
    controls_.back_button->setEnabled(view.back_enabled);
    // Puts the Next caption back, undoing Finish when Back leaves the result page.
    controls_.next_button->setEnabled(true);
    controls_.next_button->setText(kNextCaption);
    if (view.press_next_text) controls_.status_label->setText(press_next_text());
}

void soft_ini_frm::on_parallel_port_option_toggled(bool selected) {
    // toggled also fires for the option that loses its check; acting only on selected means each
    // change selects the new medium once.
    if (selected) search_.select_medium(LegacyMedium::parallel_port);
}

void soft_ini_frm::on_smbus_option_toggled(bool selected) {
    if (selected) search_.select_medium(LegacyMedium::onboard_smbus);
}

void soft_ini_frm::on_next_clicked() {
    // Steps 1 and 2 just show their page, reaching 3 runs the search, and reaching 4 means Finish
    // was pressed on the result page.
    ++legacy_step_;
    if (legacy_step_ < kResultStep) {
        show_step(legacy_step_);
    } else if (legacy_step_ == kResultStep) {
        // A refused base address sends the step back to 2, so the next Next tries the search
        // again.
        if (!search_step()) legacy_step_ = kInstructionsStep;
    } else {
        finish_step();
        legacy_step_ = kResultStep;  // still here when the program did not end
    }
}

// Back on the start page is disabled; it cannot go below the first step.
void soft_ini_frm::on_back_clicked() {
    if (legacy_step_ == kStartStep) return;
    // From the result page this goes back to step 2, and show_step restores the instructions page
    // and the Next caption.
    --legacy_step_;
    show_step(legacy_step_);
}

void soft_ini_frm::on_cancel_clicked() { close(); }

// False when the SMBus base address is not one: the wizard stays on the instructions page.
bool soft_ini_frm::search_step() {
    // The trimmed entry is parsed, possibly to no value, and ready_to_search alone decides whether
    // the search goes on.
    const std::optional<int32_t> base = parse_base_address(controls_.base_address_entry->text().trimmed());
    if (!search_.ready_to_search(base)) {
        refuse_base_address();
        return false;
    }
    controls_.status_label->setText(kSearchingText);
    // Painted at once, because the search that follows holds the thread before the event loop
    // could paint it.
    controls_.status_label->repaint();
    {
        // The block limits the hourglass to the search and its result; the Finish caption is set
        // only if the block ends without an exception.
        const WaitPointer hourglass;
        controls_.back_button->setEnabled(true);
        controls_.next_button->setEnabled(true);
        show_page(controls_.result_page);
        search_.legacy_search(base);
        show_legacy_result();
        search_.settle_port();
    }
    controls_.next_button->setText(kFinishCaption);
    return true;
}

void soft_ini_frm::refuse_base_address() {
    prompt(this, {QMessageBox::Warning, kNoticeTitle, invalid_base_address_text(controls_.base_address_entry->text()),
                  QMessageBox::Ok});
}

void soft_ini_frm::show_legacy_result() {
    show_page(controls_.result_page);
    // Only exactly one device counts as found; none or several both show the not-found text, whose
    // wording depends on whether the parallel port was the medium.
    if (search_.legacy_found() == 1) {
        const uint8_t address = search_.link().device_address;
        controls_.result_label->setText(found_text(address));
        controls_.device_address_label->setText(device_address_text(address));
    } else {
        controls_.result_label->setText(not_found_text(controls_.parallel_port_option->isChecked()));
        controls_.device_address_label->clear();
    }
}

// With nothing found there is nothing to go on with.
void soft_ini_frm::finish_step() {
    if (search_.legacy_found() != 1) {
        end_program();
        return;
    }
    // The chip is built on the search's library and the link the search found, then checked before
    // the main window takes it.
    auto chip = std::make_unique<chip::Chip>(search_.library(), search_.link());
    check_for_old_part(*chip);
    // The QPointer is null once the main window is gone; the chip is then destroyed when this
    // method returns.
    if (main_window_) {
        main_window_->use_chip(std::move(chip));
        main_window_->show();
    }
    close();
}

}  // namespace evalapp::search::legacy
