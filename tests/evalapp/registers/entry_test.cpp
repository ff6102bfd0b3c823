// Writing a register by typing into the hexadecimal or decimal box and pressing its button.

#include <QTest>
#include <cstdlib>
#include <optional>

#include "chip/chip.h"
#include "panel_fixture.h"
#include "virtual_machine.h"

namespace evalapp::test {
namespace {

const QColor kGreen(0, 255, 0);
const QColor kRed(255, 0, 0);

// Describes one typed value: the box it goes into, the text, the byte that must reach the chip
// (nullopt when the entry is rejected), and what each box holds after the press.
struct Entry {
    const char* box;  // Text6 (hexadecimal, Command4) or Text7 (decimal, Command5)
    const char* typed;
    std::optional<uint8_t> written;
    const char* hex_after;      // what Text6 then holds
    const char* decimal_after;  // what Text7 then holds
};

// Accepted hex text stays as typed: "ab" writes 0xAB, the hex box keeps "ab" and the decimal box
// gets "171". A decimal entry rewrites the hex box: "255" gives "FF". Every rejected row expects
// both boxes reset to "00". A single "0" is rejected in either box, while "00" and "000" are
// written.
const Entry kEntries[] = {
    {"Text6", "00", 0x00, "00", "0"},
    {"Text6", "C4", 0xC4, "C4", "196"},
    {"Text6", "ab", 0xAB, "ab", "171"},
    {"Text6", "7", 0x07, "7", "7"},
    {"Text6", "0", std::nullopt, "00", "00"},
    {"Text6", "1g", std::nullopt, "00", "00"},
    {"Text6", "g1", std::nullopt, "00", "00"},
    {"Text6", " 1", std::nullopt, "00", "00"},
    {"Text6", "", std::nullopt, "00", "00"},
    {"Text7", "255", 0xFF, "FF", "255"},
    {"Text7", "7", 0x07, "7", "7"},
    {"Text7", "000", 0x00, "0", "000"},
    {"Text7", "256", std::nullopt, "00", "00"},
    {"Text7", "999", std::nullopt, "00", "00"},
    {"Text7", "0", std::nullopt, "00", "00"},
    {"Text7", "", std::nullopt, "00", "00"},
    {"Text7", "1a", std::nullopt, "00", "00"},
    {"Text7", "-1", std::nullopt, "00", "00"},
    {"Text7", "+5", std::nullopt, "00", "00"},
};

class EntryTest : public PanelTest {
protected:
    // kBefore is what the mask holds before every entry, so a rejected entry can be told apart by
    // the register still reading 0x5A.
    static constexpr uint8_t kMask = 0x43;
    static constexpr uint8_t kBefore = 0x5A;

    void SetUp() override {
        PanelTest::SetUp();
        board_chip().poke(kMask, kBefore);
        click_label(5);  // Interrupt Mask
    }
    // Any name other than "Text6" maps to Command5.
    static QString button_of(const QString& box) { return box == "Text6" ? "Command4" : "Command5"; }
    void press(const QString& button) { QTest::mouseClick(&control<QPushButton>(button), Qt::LeftButton); }
};

TEST_F(EntryTest, TypedValuesAreWrittenAndRejectedOnesNeverAre) {
    for (const Entry& e : kEntries) {
        SCOPED_TRACE(std::string(e.box) + " \"" + e.typed + "\"");
        // other is the button of the opposite box, which a successful write must also turn green.
        const QString button = button_of(e.box), other = button_of(e.box == QString("Text6") ? "Text7" : "Text6");
        type_into(control<QLineEdit>(e.box), e.typed);
        EXPECT_EQ(button_colour(button), kRed);  // changed, not yet written

        const auto writes = writes_during([&] { press(button); });

        EXPECT_EQ(control<QLineEdit>("Text6").text(), e.hex_after);
        EXPECT_EQ(control<QLineEdit>("Text7").text(), e.decimal_after);
        if (e.written) {
            // Exactly one write transaction, to 0x43, carrying the typed byte.
            EXPECT_EQ(writes, (std::vector<RegisterWrite>{{kMask, *e.written}}));
            EXPECT_EQ(board_chip().peek(kMask), *e.written);
            // Read back: every readout shows what the register now holds.
            EXPECT_EQ(digits(), bits_of(*e.written));
            EXPECT_EQ(text_of("Label7").text(), QString::number(*e.written, 16).toUpper());
            EXPECT_EQ(text_of("Label8").text(), QString::number(*e.written));
            EXPECT_EQ(button_colour(button), kGreen);
            EXPECT_EQ(button_colour(other), kGreen);
        } else {
            EXPECT_TRUE(writes.empty());
            EXPECT_EQ(board_chip().peek(kMask), kBefore);
            EXPECT_EQ(digits(), bits_of(kBefore));
            EXPECT_EQ(button_colour(button), kRed);
        }
        // Resets after each row. Writing "00" through Command5 turns both buttons green. Then the
        // poke and label click put 0x5A back into the register and the readouts, so the next row
        // starts exactly as SetUp left things. The ASSERT ends the loop if that reset did not
        // take.
        type_into(control<QLineEdit>("Text6"), "00");  // both boxes back to start, both green
        type_into(control<QLineEdit>("Text7"), "00");
        press("Command5");
        ASSERT_EQ(button_colour("Command4"), kGreen);
        board_chip().poke(kMask, kBefore);
        click_label(5);
    }
}

TEST_F(EntryTest, ARejectedEntryLeavesTheOtherButtonAsItWas) {
    type_into(control<QLineEdit>("Text6"), "1g");
    press("Command4");
    EXPECT_EQ(button_colour("Command4"), kRed);
    // Rejecting "1g" in the hex box must not touch the decimal button.
    EXPECT_EQ(button_colour("Command5"), kGreen);  // its box still holds "00"
}

TEST_F(EntryTest, ReadOnlyRegistersAreNeverWrittenFromTheBoxes) {
    click_label(1);  // Company ID
    ASSERT_FALSE(control<QLineEdit>("Text6").isEnabled());
    // The boxes are disabled, so setText stands in for typing. The presses must still put no write
    // on the bus.
    control<QLineEdit>("Text6").setText("12");
    control<QLineEdit>("Text7").setText("18");
    EXPECT_TRUE(writes_during([&] {
        press("Command4");
        press("Command5");
    }).empty());
}

// The visual display reads its own registers, through its own chip object, between two
// operations of the panel.
TEST_F(EntryTest, WritesGoToTheSelectedRegisterWhateverAnotherReaderLeftBehind) {
    // Fixes the internal temperature so the other reader's reads of 0x27 return a steady value.
    board_chip().force_temperature(sim::Channel::internal, 25.0);
    const auto other_reader = board_chip_on_parallel_port();
    const auto read_internal_temperature = [&] { other_reader->read(0x27); };
    const auto writes = writes_during([&] {
        read_internal_temperature();
        type_into(control<QLineEdit>("Text6"), "22");
        press("Command4");
        // "22" typed in hex writes 0x22, read back as "22".
        EXPECT_EQ(text_of("Label7").text(), "22");
        read_internal_temperature();
        type_into(control<QLineEdit>("Text7"), "51");
        press("Command5");
        // "51" typed in decimal is 0x33, so Label7 reads "33".
        EXPECT_EQ(text_of("Label7").text(), "33");
        read_internal_temperature();
        // Clicking digit 7 on 0x33 sets the top bit, giving the third write, 0x33 | 0x80 = 0xB3.
        click_digit(7);
    });
    // All three writes land on 0x43, even though reads of 0x27 came between them.
    EXPECT_EQ(writes, (std::vector<RegisterWrite>{{kMask, 0x22}, {kMask, 51}, {kMask, 51 | 0x80}}));
    EXPECT_EQ(text_of("current_reg_address_label").text(), "43");
}

TEST_F(EntryTest, AWriteTheLinkCannotMakeShowsRedNotGreen) {
    // Keeps the variable's current value so it can be restored after the single press.
    const std::string registry = std::getenv("VELA_COM_REGISTRY");
    type_into(control<QLineEdit>("Text6"), "12");
    // A chip object on a library whose root is still to be made, and cannot be.
    chip::Chip unreachable(chip::Library(), chip_object->link());
    // Only this one press goes through the chip object built on a fresh Library.
    tab->set_chip(&unreachable);
    setenv("VELA_COM_REGISTRY", vela::test::scratch_path("empty-registry").c_str(), 1);

    press("Command4");

    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    // Puts the real chip and registry back before checking, so the readouts and TearDown use the
    // working link.
    tab->set_chip(chip_object.get());
    EXPECT_EQ(control<QLineEdit>("Text6").text(), "00");
    EXPECT_EQ(control<QLineEdit>("Text7").text(), "00");
    // The failed write leaves the button red, resets both boxes to "00", leaves the register at
    // 0x5A, and records no fatal error.
    EXPECT_EQ(button_colour("Command4"), kRed);
    EXPECT_EQ(digits(), bits_of(kBefore));
    EXPECT_TRUE(fatal_errors.isEmpty());
    EXPECT_EQ(board_chip().peek(kMask), kBefore);
}

}  // namespace
}  // namespace evalapp::test
