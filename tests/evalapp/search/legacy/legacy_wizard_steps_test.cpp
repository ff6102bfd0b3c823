// The legacy wizard's load, its pages with Next and Back, the medium options and Cancel.

#include <gmock/gmock.h>

#include <QLabel>
#include <ostream>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "legacy_wizard_fixture.h"
#include "chip/chip.h"
#include "chip/link_error.h"
#include "mainwin/main_form.h"
#include "search/legacy/legacy_wizard.h"
#include "vela/kernel/version.h"

namespace evalapp::test {
namespace {

// One row per VELA_OS identity: whether the medium page enables the SMBus option, and the base
// address the load shows in SMBus_Base_Addr_txt and stores in the search.
struct LoadCase {
    const char* os;
    bool smbus_offered;
    const char* base_address_text;
    int32_t legacy_base_address;
};
// gtest calls this to name each parameterised run by its OS identity instead of printing the
// struct's raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << "VELA_OS=" << c.os; }

// The 98se and me rows expect the SMBus to be offered at base 0xB00, shown as "B00". The 2000, nt4
// and xp rows expect it withheld, with both the text and the stored address at zero.
const LoadCase kLoadCases[] = {
    {"98se", true, "B00", 0xB00},
    {"me", true, "B00", 0xB00},
    {"2000", false, "0", 0},
    {"nt4", false, "0", 0},
    {"xp", false, "0", 0},
};

class LegacyWizardLoad : public LegacyWizardTest, public testing::WithParamInterface<LoadCase> {};

// DataInverted and RepeatedStart are both cleared on the engine before the wizard opens. The later
// checks that find both true therefore show that the load set them, rather than seeing state left
// by an earlier test.
TEST_P(LegacyWizardLoad, OffersTheSmbusOnlyWhereThePlatformIsWin32) {
    const LoadCase& c = GetParam();
    machine(sim::kDefaultTopology, c.os);
    chip::check(library().engine()->put_DataInverted(VARIANT_FALSE), "DataInverted");
    chip::check(library().engine()->put_RepeatedStart(VARIANT_FALSE), "RepeatedStart");
    open_wizard();

    EXPECT_EQ(wizard().windowTitle(), "Software Initialisation Wizard");
    EXPECT_EQ(wizard().windowModality(), Qt::NonModal);
    // The load leaves the wizard on step 0, the start page. Command3 is Back and is disabled
    // there, and Command2 is Next.
    EXPECT_EQ(wizard().legacy_step(), 0);
    EXPECT_EQ(page_in_sight(), "wiz_panelstart");
    EXPECT_TRUE(control<QLabel>("wiz_panel0").isVisible());
    EXPECT_FALSE(control<QPushButton>("Command3").isEnabled());
    EXPECT_TRUE(control<QPushButton>("Command2").isEnabled());
    EXPECT_EQ(control<QLineEdit>("SMBus_Base_Addr_txt").text(), c.base_address_text);
    EXPECT_EQ(wizard().search().smbus_base_address(), c.legacy_base_address);
    EXPECT_TRUE(data_inverted());
    VARIANT_BOOL repeated_start = VARIANT_FALSE;
    chip::check(library().engine()->get_RepeatedStart(&repeated_start), "RepeatedStart");
    EXPECT_EQ(repeated_start, VARIANT_TRUE);

    // The first Next reaches the medium page. There Option1 starts checked, Option2 is enabled
    // only where the SMBus is offered, and NT2000WarningLBL shows exactly where it is not.
    click("Command2");
    EXPECT_EQ(control<QRadioButton>("Option2").isEnabled(), c.smbus_offered);
    EXPECT_EQ(control<QLabel>("NT2000WarningLBL").isVisible(), !c.smbus_offered);
    EXPECT_TRUE(control<QRadioButton>("Option1").isChecked());
    EXPECT_TRUE(fatal_errors.isEmpty()) << fatal_errors.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Systems, LegacyWizardLoad, testing::ValuesIn(kLoadCases));

// Selects the button a walk step clicks: Command2 for next and Command3 for back.
enum class Press { next, back };

// The state expected after one press: the legacy step, the page in sight, whether Back is enabled,
// and the caption on Next, which reads "Finish" only on step 3.
struct StepExpectation {
    Press press;
    int step;
    const char* page;
    bool back_enabled;
    const char* next_caption;
};

// Back to the start page and Next again shows the medium page, not the instructions.
const StepExpectation kWalk[] = {
    {Press::next, 1, "wiz_panel1", true, "Next >"},   {Press::next, 2, "wiz_panel2", true, "Next >"},
    {Press::back, 1, "wiz_panel1", true, "Next >"},   {Press::back, 0, "wiz_panelstart", false, "Next >"},
    {Press::next, 1, "wiz_panel1", true, "Next >"},   {Press::next, 2, "wiz_panel2", true, "Next >"},
    {Press::next, 3, "wiz_panel3", true, "Finish"},   {Press::back, 2, "wiz_panel2", true, "Next >"},
    {Press::next, 3, "wiz_panel3", true, "Finish"},
};

TEST_F(LegacyWizardTest, NextAndBackWalkThePages) {
    // The status line expected on step 2: the prompt, a run of 96 spaces, then the note. It is
    // compared character for character.
    const QString press_next = QStringLiteral("Press Next to begin searching for the TMX7410.") + QString(96, u' ') +
                               QStringLiteral("NOTE: This process can take a fiew minutes depending on the type of "
                                              "computer used.");
    open_wizard();
    int index = 0;
    for (const StepExpectation& e : kWalk) {
        SCOPED_TRACE(testing::Message() << "press " << index++);
        // Label3 is emptied before every press. The step-2 check then proves that entering the
        // page writes the text again, each time it is reached, not only on the first visit.
        control<QLabel>("Label3").setText(QString());
        click(e.press == Press::next ? "Command2" : "Command3");
        EXPECT_EQ(wizard().legacy_step(), e.step);
        EXPECT_EQ(page_in_sight(), e.page);
        EXPECT_EQ(control<QPushButton>("Command3").isEnabled(), e.back_enabled);
        EXPECT_TRUE(control<QPushButton>("Command2").isEnabled());
        EXPECT_EQ(control<QPushButton>("Command2").text(), e.next_caption);
        if (e.step == 2) {
            EXPECT_EQ(text_of("Label3"), press_next);
        }
    }
}

// search_on with Option1 leaves one legacy find, and two Backs return to the medium page. Choosing
// either medium afterwards must set the link's medium and keep the find count at zero.
TEST_F(LegacyWizardTest, ChoosingAMediumSetsTheLinkAndVoidsAnEarlierFind) {
    open_wizard();
    search_on("Option1");
    ASSERT_EQ(wizard().search().legacy_found(), 1);
    click("Command3");
    click("Command3");
    ASSERT_EQ(page_in_sight(), "wiz_panel1");

    choose("Option2");
    EXPECT_EQ(wizard().search().legacy_found(), 0);
    EXPECT_EQ(wizard().search().link().medium, chip::Medium::host_smbus);
    choose("Option1");
    EXPECT_EQ(wizard().search().link().medium, chip::Medium::printer_port);
    EXPECT_EQ(wizard().search().legacy_found(), 0);
}

// A system whose build the library cannot read keeps it from creating its root object.
TEST_F(LegacyWizardTest, LoadFailureLeavesNoWizardBehind) {
    // The structure is zeroed, then given its size and a platform id of 3. substitute_version
    // receives it before renew_library rebuilds the library, so the wizard's load meets that
    // system.
    OSVERSIONINFOA unknown_system{};
    unknown_system.dwOSVersionInfoSize = sizeof unknown_system;
    unknown_system.dwPlatformId = 3;
    vela::kernel::substitute_version(&unknown_system);
    renew_library();

    // The load's failure must reach the caller as a LinkError, and no soft_ini_frm may stay behind
    // as a child of the main window.
    EXPECT_THROW(search::legacy::show_legacy_wizard(&main_window()), chip::LinkError);
    EXPECT_TRUE(main_window().findChildren<search::legacy::soft_ini_frm*>().isEmpty());
}

// Next is pressed first, so Cancel (Command1) acts from a later page. Afterwards only the wizard
// is gone, and program_ends stays at zero.
TEST_F(LegacyWizardTest, CancelClosesOnlyTheWizard) {
    main_window().show();
    open_wizard();
    click("Command2");
    click("Command1");
    EXPECT_FALSE(wizard_open());
    EXPECT_TRUE(main_window().isVisible());
    EXPECT_EQ(program_ends, 0);
}

// Every control in sight lies inside the window, and none covers another of the same parent.
TEST_F(LegacyWizardTest, ControlsInSightFitTheWindowWithoutOverlap) {
    open_wizard();
    for (const char* page : {"wiz_panelstart", "wiz_panel1", "wiz_panel2", "wiz_panel3"}) {
        // Each direct child named wiz_panel* is hidden except the page under test, and every other
        // child is shown. wiz_panel0 and NT2000WarningLBL are then forced visible, so that both
        // are checked whatever this run's OS identity shows.
        for (QWidget* each : wizard().findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            each->setVisible(each->objectName() == page || !each->objectName().startsWith("wiz_panel"));
        control<QWidget>("wiz_panel0").show();
        control<QWidget>("NT2000WarningLBL").show();
        // Both the wizard and the page are checked as parents. Each visible direct child must lie
        // inside its parent's rect and must not intersect any other visible sibling.
        for (QWidget* parent : {static_cast<QWidget*>(&wizard()), &control<QWidget>(page)}) {
            const QList<QWidget*> children = parent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget* a : children) {
                if (!a->isVisibleTo(parent) || a->objectName() == "Label1") continue;  // Label1 sits out of sight
                EXPECT_TRUE(parent->rect().contains(a->geometry())) << a->objectName().toStdString();
                for (QWidget* b : children) {
                    if (a == b || !b->isVisibleTo(parent) || b->objectName() == "Label1") continue;
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->objectName().toStdString() << " covers " << b->objectName().toStdString();
                }
            }
        }
    }
}

// The search prompt and its note, pushed onto later lines by a run of blanks, show whole.
TEST_F(LegacyWizardTest, TheStatusLineShowsItsWholeText) {
    open_wizard();
    // Two Nexts reach step 2, where Label3 carries the prompt and its note.
    click("Command2");
    click("Command2");
    QLabel& line = control<QLabel>("Label3");
    ASSERT_THAT(line.text().toStdString(), testing::HasSubstr("NOTE: This process can take"));
    // The height the wrapped text needs at the label's current width must not exceed the label's
    // height, or the note would be clipped.
    EXPECT_LE(line.heightForWidth(line.width()), line.height());
    EXPECT_TRUE(control<QWidget>("wiz_panel2").rect().contains(line.geometry()));
}

}  // namespace
}  // namespace evalapp::test

namespace evalapp::test {

// The main window's own operation opens the wizard over it without blocking it.
TEST_F(LegacyWizardTest, MainWindowOperationShowsTheWizard) {
    // A MainForm built here, rather than the fixture's main window, shows that show_legacy_wizard
    // parents exactly one visible, non-modal soft_ini_frm to the form that called it.
    mainwin::MainForm form;
    form.show();
    form.show_legacy_wizard();
    const auto wizards = form.findChildren<search::legacy::soft_ini_frm*>();
    ASSERT_EQ(wizards.size(), 1);
    EXPECT_TRUE(wizards.front()->isVisible());
    EXPECT_FALSE(wizards.front()->isModal());
    EXPECT_EQ(wizards.front()->windowTitle(), QStringLiteral("Software Initialisation Wizard"));
}

}  // namespace evalapp::test
