/*
 * Sets up each register-panel test and gives it the moves a user would make. SetUp builds a chip
 * object on the parallel port, hands it to a fresh ReadWriteTab, shows the tab, waits for it to be
 * exposed and then enters it, so every test begins on an entered tab. The helpers move the
 * pointer, click labels and digits, and type into boxes. They read back label texts, the eight
 * digits and button palettes. writes_during traces the bus to a VCD file while an action runs,
 * decodes the I2C events, and keeps only the complete write-byte transactions. TearDown destroys
 * the tab before the base fixture's teardown.
 */
#include "panel_fixture.h"

#include <QCursor>
#include <QTest>
#include <string>

#include "i2c_trace.h"
#include "chip/chip.h"
#include "ui/form_pointer.h"
#include "ui/twips.h"
#include "virtual_machine.h"

namespace evalapp::test {

std::ostream& operator<<(std::ostream& out, const RegisterWrite& write) {
    // Register 0x43 with value 0x5A prints as "write 0x5a to 0x43". std::dec puts the stream back
    // to decimal for later output.
    return out << "write 0x" << std::hex << int(write.value) << " to 0x" << int(write.reg) << std::dec;
}

void PanelTest::SetUp() {
    ProgramTest::SetUp();
    chip_object = board_chip_on_parallel_port();
    tab = std::make_unique<registers::ReadWriteTab>();
    tab->set_chip(chip_object.get());
    tab->resize(ui::px(9720), ui::px(5760));
    tab->show();
    // Pointer moves and grabs need a window that has been exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tab.get()));
    // Entering the tab makes the initial selection that the tests start from.
    tab->enter_read_write_tab();
}

void PanelTest::TearDown() {
    // The tab holds the raw chip pointer from set_chip, so it goes first, while chip_object and
    // the base fixture still exist.
    tab.reset();
    ProgramTest::TearDown();
}

ui::HighlightLabel& PanelTest::label(int index) {
    return control<ui::HighlightLabel>(QStringLiteral("read_writedisplaytext(%1)").arg(index));
}

void PanelTest::move_pointer_onto(QWidget& widget, QPoint at) {
    // A null point means the centre, so an explicit QPoint(0, 0) also becomes the centre.
    if (at.isNull()) at = widget.rect().center();
    // A pointer already there would not move, and the widget would see nothing.
    if (QCursor::pos() == widget.mapToGlobal(at)) QTest::mouseMove(tab.get(), QPoint(1, 1));
    QTest::mouseMove(&widget, at);
}

void PanelTest::click_label(int index) {
    move_pointer_onto(label(index));
    QTest::mouseClick(&label(index), Qt::LeftButton);
}

void PanelTest::click_digit(int bit) {
    QTest::mouseClick(&control<QLabel>(QStringLiteral("bit%1").arg(bit)), Qt::LeftButton);
}

void PanelTest::type_into(QLineEdit& box, const QString& text) {
    box.setFocus();
    box.selectAll();
    // Select-all then Backspace empties the box whatever it held, and keyClicks then types each
    // character, so the box sees the same edits as user input.
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, text);
}

QString PanelTest::digits() {
    QString shown;
    // Bit 7 comes first, so the string reads in the same order as bits_of.
    for (int bit = 7; bit >= 0; --bit) shown += text_of(QStringLiteral("bit%1").arg(bit)).text();
    return shown;
}

// Zero-padded to eight binary digits: 0x21 gives "00100001", and 0 gives "00000000".
QString PanelTest::bits_of(uint8_t value) { return QStringLiteral("%1").arg(value, 8, 2, QLatin1Char('0')); }

QColor PanelTest::button_colour(const QString& name) {
    return control<QPushButton>(name).palette().color(QPalette::Button);
}

bool PanelTest::custom_pointer() { return ui::custom_pointer_shown(tab.get()); }

namespace {

// Write-byte transactions to the chip: start, address, register, data, stop.
std::vector<RegisterWrite> writes_in(const std::vector<std::string>& events) {
    std::vector<RegisterWrite> writes;
    std::vector<uint8_t> bytes;
    // A repeated start turns the transaction into a read, so the stop that ends it is not counted
    // as a write.
    bool repeated_start = false;
    for (const std::string& event : events) {
        if (event == "start") {
            // Each start begins a new transaction, dropping bytes gathered so far.
            bytes.clear();
            repeated_start = false;
        } else if (event == "repeated start") {
            repeated_start = true;
        } else if (event.starts_with("0x")) {
            // Base 16 accepts the "0x" prefix, so "0x5C" parses to 0x5C.
            bytes.push_back(uint8_t(std::stoul(event, nullptr, 16)));
        } else if (event == "stop" && !repeated_start && bytes.size() == 3 && bytes[0] == 0x5C) {
            writes.push_back({bytes[1], bytes[2]});
        }
    }
    return writes;
}

}  // namespace

std::vector<RegisterWrite> PanelTest::writes_during(const std::function<void()>& act) {
    // Each call reuses the same scratch file, so only the latest trace is decoded.
    const std::string path = vela::test::scratch_path("panel-bus.vcd");
    world().start_trace(path);
    act();
    world().stop_trace();
    return writes_in(vela::test::decode_i2c(vela::test::read_vcd_lines(path)));
}

}  // namespace evalapp::test
