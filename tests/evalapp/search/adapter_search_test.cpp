// The wizard's USB box as the way to I2C adapters other than the chipset's SMBus: shown when
// the machine has one, searched like the on-board SMBus, the find named and handed to the main
// window, and "Search again" able to switch to it. One machine throughout: a board at
// 378h, the host SMBus and a USB-I2C bridge at i2c-7, whose chip has a revision of its own.

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "chip/chip.h"
#include "mainwin/main_form.h"
#include "mainwin/title_page.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

constexpr char kBridgeMachine[] = "port 0x378 board chip; host 0xB00 chip; i2c 7 name=CH341 chip rev=0x27";
const QString kBridgeEntry = QStringLiteral("An TMX7410 was found at:2Eh, on i2c-7, CH341 USB-I2C");

class AdapterSearchTest : public WizardTest {
protected:
    sim::Tmx7410& bridge_chip() { return *world().adapter_numbered(7)->chip(); }
    // The media page's boxes as given, then the results.
    void search_all(bool usb = true) {
        click("NextCMD");
        tick("PPCheck", true);
        tick("SMBusCheck", true);
        tick("USBCheck", usb);
        click("NextCMD");
        ASSERT_EQ(page_in_sight(), 4);
    }
    static QString visible_part(const QString& entry) { return entry.section(QStringLiteral("  "), 0, 0); }
};

TEST_F(AdapterSearchTest, UsbBoxIsOfferedTickedWithTheAdaptersItCovers) {
    machine(kBridgeMachine);
    open_wizard();
    const QCheckBox& usb = control<QCheckBox>("USBCheck");
    EXPECT_FALSE(usb.isHidden());
    EXPECT_TRUE(usb.isEnabled());
    EXPECT_TRUE(usb.isChecked());
    EXPECT_FALSE(control<QLabel>("USBSearchDescLBL").isHidden());
    EXPECT_EQ(text_of("USBSearchDescLBL"), "USB-I2C bridges and other I2C adapters: i2c-7, CH341 USB-I2C");
}

// Windows 95 had no USB; the box stays as that system showed it, bridge or not.
TEST_F(AdapterSearchTest, Windows95StillRefusesUsb) {
    machine(kBridgeMachine, "95");
    open_wizard();
    EXPECT_TRUE(control<QCheckBox>("USBCheck").isHidden());
    EXPECT_FALSE(control<QCheckBox>("USBCheck").isChecked());
    EXPECT_EQ(text_of("USBSearchDescLBL"), "Sorry, USB communication is not supported on Windows 95.");
}

TEST_F(AdapterSearchTest, FindsAllThreeAndTheMainWindowUsesTheBridge) {
    machine(kBridgeMachine);
    open_wizard();
    search_all();
    const QStringList found = entries();
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(visible_part(found[0]), "Found an TMX7410 at:2Eh, on printer port:378h");
    EXPECT_EQ(visible_part(found[1]), "An TMX7410 was found at:2Eh, on the SMBus");
    EXPECT_EQ(visible_part(found[2]), kBridgeEntry);
    select_entry(2);
    click("FinishCMD");
    mainwin::MainForm* main = wizard().main_form();
    ASSERT_TRUE(main && main->isVisible());
    EXPECT_EQ(main->title_page().connection_label().text(), "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C");
    EXPECT_EQ(main->chip()->read(0x3F), 0x27);  // the bridge's chip, not the host's (0x20)
    main->chip()->write(0x39, 0x5A);
    EXPECT_EQ(bridge_chip().peek(0x39), 0x5A);
    EXPECT_NE(host_chip().peek(0x39), 0x5A);
    EXPECT_TRUE(fatal_errors.isEmpty());
}

TEST_F(AdapterSearchTest, UsbUntickedLeavesTheBridgeUnsearched) {
    machine(kBridgeMachine);
    open_wizard();
    search_all(false);
    EXPECT_EQ(entries().size(), 2);
}

TEST_F(AdapterSearchTest, AnAdapterWithoutTheChipIsNamedAmongTheCauses) {
    machine("port 0x378 board; i2c 9 name=FT260");
    open_wizard();
    search_all();
    EXPECT_TRUE(entries().isEmpty());
    const QString causes = control<QLabel>("SearchCausesLBL").text();
    EXPECT_TRUE(causes.contains("i2c-9, FT260 USB-I2C: cannot read register 0x3E of device 0x2E on virtual i2c-9, "
                                "\"FT260\": no device answered"))
        << causes.toStdString();
}

TEST_F(AdapterSearchTest, SearchAgainSwitchesToTheBridge) {
    machine(kBridgeMachine);
    open_wizard();
    search_all();
    select_entry(0);
    click("FinishCMD");
    mainwin::MainForm& main = *wizard().main_form();
    ASSERT_EQ(main.chip()->read(0x3F), 0x20);

    QTest::mouseClick(&main.title_page().search_again_button(), Qt::LeftButton);
    search::InitForm& again = *main.search_again_wizard();
    const auto press = [&](const char* name) {
        QTest::mouseClick(again.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
    };
    press("NextCMD");
    ASSERT_TRUE(again.findChild<QCheckBox*>("USBCheck")->isChecked());
    press("NextCMD");
    // The on-board SMBus box starts unticked: the board's chip and the bridge's.
    QListWidget& list = *again.findChild<QListWidget*>("SearchResultsLIST");
    ASSERT_EQ(list.count(), 2);
    ASSERT_EQ(visible_part(list.item(1)->text()), kBridgeEntry);
    list.setCurrentRow(1);
    press("FinishCMD");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_EQ(main.chip()->link().medium, chip::Medium::i2c_adapter);
    EXPECT_EQ(main.chip()->read(0x3F), 0x27);
    EXPECT_EQ(main.title_page().connection_label().text(), "TMX7410 at 2Eh on i2c-7, CH341 USB-I2C");
}

}  // namespace
}  // namespace evalapp::test
