// The SMBus base address the user types on the media page: a valid one is what the host
// adapter uses from the search on; anything else is refused with a message.

#include "search/base_address.h"

#include <QLineEdit>
#include <QTest>

#include "chip/chip.h"
#include "wizard_test.h"

namespace evalapp::test {
namespace {

struct ParseCase {
    const char* text;
    std::optional<int32_t> base;
};
void PrintTo(const ParseCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class ParseBaseAddressTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseBaseAddressTest, OneToFourHexadecimalDigits) {
    EXPECT_EQ(search::parse_base_address(QString::fromLatin1(GetParam().text)), GetParam().base);
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseBaseAddressTest,
                         testing::Values(ParseCase{"B00", 0xB00}, ParseCase{"f040", 0xF040}, ParseCase{"FFFF", 0xFFFF},
                                         ParseCase{"0", 0}, ParseCase{"", std::nullopt},
                                         ParseCase{"10000", std::nullopt}, ParseCase{"B0G", std::nullopt},
                                         ParseCase{" B00", std::nullopt}, ParseCase{"-1", std::nullopt},
                                         ParseCase{"0x10", std::nullopt}));

int32_t adapter_base_address(search::InitForm& wizard) { return wizard.library().host_smbus_base_address(); }

struct EditCase {
    const char* typed;  // into the emptied box
    bool accepted;
    int32_t base;       // the adapter's afterwards
    const char* shown;  // the box's text afterwards
    bool chip_found;    // the host chip sits at 0xB00
};
void PrintTo(const EditCase& c, std::ostream* out) { *out << "typed \"" << c.typed << '"'; }

class EditedBaseAddressTest : public WizardTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditedBaseAddressTest, NextTakesAValidAddress) {
    const EditCase& edit = GetParam();
    machine("port 0x378; host 0xB00 chip");
    open_wizard();
    click("NextCMD");
    tick("PPCheck", false);
    tick("SMBusCheck", true);
    QLineEdit& box = control<QLineEdit>("SMBusBaseAddressTXT");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, QString::fromLatin1(edit.typed));
    click("NextCMD");

    EXPECT_EQ(adapter_base_address(wizard()), edit.base);
    EXPECT_EQ(box.text(), edit.shown);
    const auto boxes = message_boxes();
    if (edit.accepted) {
        EXPECT_TRUE(boxes.isEmpty());
        ASSERT_EQ(page_in_sight(), 4);
        EXPECT_EQ(entries().size(), edit.chip_found ? 1 : 0);
    } else {
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.front()->windowTitle(), "A problem was detected");
        EXPECT_EQ(page_in_sight(), 2);
        EXPECT_EQ(buttons(), kMediaButtons);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, EditedBaseAddressTest,
                         testing::Values(EditCase{"c00", true, 0xC00, "C00", false},
                                         EditCase{"b00", true, 0xB00, "B00", true},
                                         EditCase{"12345", true, 0x1234, "1234", false},  // the fifth digit never lands
                                         EditCase{"", false, 0xB00, "", false},
                                         EditCase{"B0G", false, 0xB00, "B0G", false}));

// The address stays in force: after Back, a search without touching the box uses it again.
TEST_F(EditedBaseAddressTest, TypedAddressStaysForTheNextSearch) {
    machine("port 0x378; host 0xB00 chip");
    open_wizard();
    click("NextCMD");
    tick("SMBusCheck", true);
    QLineEdit& box = control<QLineEdit>("SMBusBaseAddressTXT");
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, "4");  // "B04"
    click("NextCMD");
    ASSERT_EQ(page_in_sight(), 4);
    EXPECT_TRUE(entries().isEmpty());
    click("BackCMD");
    click("NextCMD");
    EXPECT_EQ(adapter_base_address(wizard()), 0xB04);
    EXPECT_TRUE(entries().isEmpty());
}

// The box counts only when its medium is ticked: a bad address there stops no search of the
// parallel port alone, and is refused once the SMBus is ticked.
TEST_F(EditedBaseAddressTest, BoxIsCheckedOnlyWhenTheSmbusIsTicked) {
    machine("port 0x378 board chip; host 0xB00 chip");
    open_wizard();
    click("NextCMD");
    tick("SMBusCheck", false);
    QLineEdit& box = control<QLineEdit>("SMBusBaseAddressTXT");
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(&box, "B0G");
    click("NextCMD");
    EXPECT_TRUE(message_boxes().isEmpty());
    ASSERT_EQ(page_in_sight(), 4);
    EXPECT_EQ(entries().size(), 1);
    EXPECT_EQ(adapter_base_address(wizard()), 0xB00);

    click("BackCMD");
    tick("SMBusCheck", true);
    click("NextCMD");
    ASSERT_EQ(message_boxes().size(), 1);
    EXPECT_EQ(page_in_sight(), 2);
}

}  // namespace
}  // namespace evalapp::test
