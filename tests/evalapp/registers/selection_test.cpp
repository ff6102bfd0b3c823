// Selecting registers on the Read/Write tab: what each label selects, which registers may be
// written, and what entering the tab selects.

#include <QTest>
#include <QTimer>

#include "chip/chip.h"
#include "panel_fixture.h"
#include "chip/register_map.h"
#include "expected_bit_names.h"

namespace evalapp::test {
namespace {

using ui::Highlight;

// One clickable register: its label index, whether both entry boxes must be enabled, the expected
// name, the address as the panel shows it in uppercase hex, and the names of bits 1 and 7.
struct Selection {
    int index;
    bool writable;
    const char* current_name;
    const char* address;
    const char* bit1_name;
    const char* bit7_name;
};

// Every register the user can click.
const Selection kSelections[] = {
    {1, false, "Company ID", "3E", "Bit 1", "Bit 7"},
    {2, false, "Revision", "3F", "Revision Bit 1", "Version Bit 3"},
    {3, true, "Configuration", "40", "INT Enable", "START"},
    {4, true, "Interrupt Status", "41", "Flag1", "Ext Diode Fault"},
    {5, true, "Interrupt Mask", "43", "Flag1", "Ext Diode Fault"},
    {6, false, "Alert Status", "4C", "GPI Alert", "Undefined"},
    {7, true, "Local temp. trip point", "13", "Bit 1", "Bit 7"},
    {8, true, "External temp. trip point", "14", "Bit 1", "Bit 7"},
    {9, false, "Default local temp. trip point", "17", "Bit 1", "Bit 7"},
    {10, false, "Default external temp. trip point", "18", "Bit 1", "Bit 7"},
    {11, true, "Analog Output", "19", "Bit 1", "Bit 7"},
    {13, false, "External Temp Measured", "26", "Bit 1", "Bit 7"},
    {14, false, "Internal Temp. Measured", "27", "Bit 1", "Bit 7"},
    {17, true, "Ext. Temp. high limit", "37", "Bit 1", "Bit 7"},
    {18, true, "Ext. Temp. low limit", "38", "Bit 1", "Bit 7"},
    {19, true, "Internal Temp. high limit", "39", "Bit 1", "Bit 7"},
    {20, true, "Internal Temp. low limit", "3A", "Bit 1", "Bit 7"},
    {21, true, "Remote Function", "4B", "R_OFF", "Reserved"},
    {22, true, "Fan Speed Ramp", "C0", "Ramp Rate 0", "Reserved"},
};

using SelectionTest = PanelTest;

TEST_F(SelectionTest, EachLabelReadsItsRegisterAndEnablesEntryByAccess) {
    for (const Selection& s : kSelections) {
        SCOPED_TRACE(s.current_name);
        // Parses the shown address as hex, so "C0" gives 0xC0 and "3E" gives 0x3E.
        const uint8_t reg = uint8_t(QString::fromLatin1(s.address).toUInt(nullptr, 16));
        // Gives each label its own value. Label 3 gets 0x1F, shown as "1F", "31" and "00011111".
        // The largest, label 22, gets 0x7E, which still fits in a byte.
        const uint8_t value = uint8_t(0x10 + 5 * s.index);  // START stays clear: nothing converts
        board_chip().poke(reg, value);
        // The poke comes first, so the value shown can only come from the read that selecting
        // makes.
        click_label(s.index);
        EXPECT_EQ(control<QLineEdit>("Text6").isEnabled(), s.writable);
        EXPECT_EQ(control<QLineEdit>("Text7").isEnabled(), s.writable);
        EXPECT_EQ(text_of("current_reg_type_label").text(), s.current_name);
        EXPECT_EQ(text_of("current_reg_address_label").text(), s.address);
        EXPECT_EQ(text_of("bitname(1)").text(), s.bit1_name);
        EXPECT_EQ(text_of("bitname(7)").text(), s.bit7_name);
        EXPECT_EQ(text_of("Label7").text(), QString::number(value, 16).toUpper());
        EXPECT_EQ(text_of("Label8").text(), QString::number(value));
        EXPECT_EQ(digits(), bits_of(value));
    }
}

// The data sheet's names for all eight bits of each register, in label order.
TEST_F(SelectionTest, EachLabelShowsTheEightBitNamesOfItsRegister) {
    // Row i of the table belongs to label i + 1. All 22 labels are listed, hidden ones included.
    const std::vector<ExpectedBits>& table = expected_bit_names();
    ASSERT_EQ(table.size(), 22u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int index = int(i) + 1;
        SCOPED_TRACE(table[i].key);
        // Labels 12, 15 and 16 are hidden, per the next test, so their rows go unchecked here.
        if (!label(index).isVisible()) continue;  // the second channel's labels cannot be clicked
        click_label(index);
        // The shown address is parsed as hex so it can be compared with the table's number.
        EXPECT_EQ(text_of("current_reg_address_label").text().toInt(nullptr, 16), table[i].address);
        for (int bit = 0; bit < 8; ++bit)
            EXPECT_EQ(text_of(QString("bitname(%1)").arg(bit)).text().toStdString(), table[i].bits[std::size_t(bit)])
                << "bit " << bit;
    }
}

TEST_F(SelectionTest, LabelsCarryTheirCaptionsTooltipsAndOnlyTheSecondChannelIsHidden) {
    for (const chip::RegisterEntry& entry : chip::register_map()) {
        SCOPED_TRACE(entry.label_index);
        EXPECT_EQ(label(entry.label_index).text().toStdString(), entry.panel_caption);
        EXPECT_EQ(label(entry.label_index).toolTip().toStdString(), entry.tooltip);
        // Only labels 12, 15 and 16 may be hidden. Every other entry in the map must be visible.
        const bool second_channel = entry.label_index == 12 || entry.label_index == 15 || entry.label_index == 16;
        EXPECT_EQ(label(entry.label_index).isVisible(), !second_channel);
    }
    // Exact texts are checked, including the trailing space and the double space.
    EXPECT_EQ(label(1).toolTip(), "Click to set as default ");
    EXPECT_EQ(label(18).text(), "Ext. Temp.  Low");
    EXPECT_TRUE(label(21).toolTip().isEmpty());
}

TEST_F(SelectionTest, FirstEntrySelectsCompanyId) {
    // Entering the tab in SetUp leaves label 1 selected and under the pointer, as hover_label also
    // reports.
    EXPECT_EQ(label(1).highlight(), Highlight::selected_hover);
    for (int index = 2; index <= chip::kRegisterCount; ++index) EXPECT_EQ(label(index).highlight(), Highlight::normal);
    EXPECT_EQ(ui::hover_label(), 1);
    EXPECT_EQ(text_of("current_reg_type_label").text(), "Company ID");
    EXPECT_EQ(text_of("Label7").text(), "41");
    EXPECT_FALSE(control<QLineEdit>("Text6").isEnabled());
    EXPECT_EQ(text_of("continuous_reading_label").text(), "Continuous Reading is Off");
}

TEST_F(SelectionTest, ReturningToTheTabReselectsTheLastClickedRegisterAndStopsReading) {
    click_label(19);
    // Turns continuous reading on, so Timer3 runs for the selected label 19.
    QTest::mouseClick(&control<QPushButton>("SSRibbon5"), Qt::LeftButton);
    // The pointer rests on label 20, so the test can show that re-entry does not select where the
    // pointer is.
    move_pointer_onto(label(20));
    tab->stop_continuous_reading();  // another tab is shown
    EXPECT_FALSE(control<QTimer>("Timer3").isActive());
    // Stopping only halts the timer. The switch stays checked until the next entry resets it.
    EXPECT_TRUE(control<QPushButton>("SSRibbon5").isChecked());  // reset only on the next entry
    // The poke comes after the timer stopped, so only the re-entry's own read can show "4B".
    board_chip().poke(0x39, 0x4B);

    tab->enter_read_write_tab();

    EXPECT_FALSE(control<QPushButton>("SSRibbon5").isChecked());
    EXPECT_FALSE(control<QTimer>("Timer3").isActive());
    EXPECT_EQ(text_of("continuous_reading_label").text(), "Continuous Reading is Off");
    // Label 19, the last one clicked, is selected again, and label 20 under the pointer stays
    // normal.
    EXPECT_EQ(label(19).highlight(), Highlight::selected_hover);
    for (int index : {1, 20}) EXPECT_EQ(label(index).highlight(), Highlight::normal);
    EXPECT_EQ(text_of("current_reg_type_label").text(), "Internal Temp. high limit");
    EXPECT_EQ(text_of("Label7").text(), "4B");
    // Label 19 is writable, so re-entry enables the entry boxes again.
    EXPECT_TRUE(control<QLineEdit>("Text6").isEnabled());
}

}  // namespace
}  // namespace evalapp::test
