// The register panel for the keyboard and the eye: Enter in an entry box writes, every write is
// read back into all readouts, the hover look follows the pointer off the panel, the labels
// and digits are reached and worked with the keyboard, and every label state is legible.

#include <QApplication>
#include <QImage>
#include <QTest>
#include <cmath>
#include <algorithm>
#include <optional>
#include <vector>

#include "panel_fixture.h"

namespace evalapp::test {
namespace {

using ui::Highlight;

constexpr uint8_t kMask = 0x43;        // Interrupt Mask, label 5, read/write
constexpr uint8_t kConfiguration = 0x40;  // label 3

class PanelKeyboardTest : public PanelTest {
protected:
    void press_on(QWidget& widget, Qt::Key key) { QTest::keyClick(&widget, key); }
    QString focused_name() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }
    void focus(QWidget& widget) {
        tab->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(tab.get()));
        widget.setFocus(Qt::TabFocusReason);
    }
};

// Enter in a box presses its button: the value is written and read back into every readout.
TEST_F(PanelKeyboardTest, EnterInAnEntryBoxWritesAndEveryReadoutShowsTheValueReadBack) {
    board_chip().poke(kMask, 0x5A);
    click_label(5);
    struct Row {
        const char* box;
        const char* typed;
        uint8_t value;
        const char* hex;
        const char* dec;
    };
    const Row rows[] = {{"Text6", "C4", 0xC4, "C4", "196"}, {"Text7", "18", 0x12, "12", "18"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.box);
        QLineEdit& box = control<QLineEdit>(row.box);
        type_into(box, row.typed);
        const auto writes = writes_during([&] { press_on(box, Qt::Key_Return); });
        EXPECT_EQ(writes, (std::vector<RegisterWrite>{{kMask, row.value}}));
        EXPECT_EQ(board_chip().peek(kMask), row.value);
        EXPECT_EQ(text_of("Label7").text(), row.hex);
        EXPECT_EQ(text_of("Label8").text(), row.dec);
        EXPECT_EQ(digits(), bits_of(row.value));
    }
}

// Tab reaches the digits and the labels; arrows move among the labels by index (past the
// hidden ones) and among the digits as they read; Space acts.
TEST_F(PanelKeyboardTest, LabelsAndDigitsAreReachedMovedBetweenAndActedOnFromTheKeyboard) {
    for (int index : {1, 3, 22}) EXPECT_TRUE(label(index).focusPolicy() & Qt::TabFocus) << index;
    for (int bit : {0, 7}) EXPECT_TRUE(control<QWidget>(QStringLiteral("bit%1").arg(bit)).focusPolicy() & Qt::TabFocus);

    focus(label(3));
    press_on(label(3), Qt::Key_Right);
    EXPECT_EQ(focused_name(), "read_writedisplaytext(4)");
    focus(label(11));
    press_on(label(11), Qt::Key_Right);  // 12 is hidden
    EXPECT_EQ(focused_name(), "read_writedisplaytext(13)");
    press_on(*QApplication::focusWidget(), Qt::Key_Left);
    EXPECT_EQ(focused_name(), "read_writedisplaytext(11)");

    focus(label(3));
    press_on(label(3), Qt::Key_Space);  // selects Configuration
    EXPECT_EQ(label(3).highlight(), Highlight::selected);
    EXPECT_EQ(label(1).highlight(), Highlight::normal);
    EXPECT_EQ(text_of("current_reg_address_label").text(), "40");

    board_chip().poke(kConfiguration, 0x00);
    QWidget& bit7 = control<QWidget>("bit7");
    focus(bit7);
    press_on(bit7, Qt::Key_Right);
    EXPECT_EQ(focused_name(), "bit6");
    press_on(*QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_EQ(focused_name(), "bit7");
    const auto writes = writes_during([&] { press_on(bit7, Qt::Key_Space); });
    EXPECT_EQ(writes, (std::vector<RegisterWrite>{{kConfiguration, 0x80}}));
    EXPECT_EQ(digits(), "10000000");
}

// A ring of pixels just inside the edge, where the focus mark is drawn.
std::vector<QPoint> ring_inside(const QSize& size) {
    std::vector<QPoint> ring;
    for (int x = 2; x < size.width() - 2; ++x) ring.insert(ring.end(), {QPoint(x, 1), QPoint(x, size.height() - 2)});
    for (int y = 2; y < size.height() - 2; ++y) ring.insert(ring.end(), {QPoint(1, y), QPoint(size.width() - 2, y)});
    return ring;
}

// The label or digit with the focus carries a mark along its edge that it has not without it.
TEST_F(PanelKeyboardTest, TheFocusIsMarked) {
    for (QWidget* widget : {static_cast<QWidget*>(&label(3)), &control<QWidget>("bit2")}) {
        SCOPED_TRACE(widget->objectName().toStdString());
        focus(label(22));
        const QImage without = widget->grab().toImage();
        focus(*widget);
        ASSERT_TRUE(widget->hasFocus());
        const QImage with = widget->grab().toImage();
        const std::vector<QPoint> ring = ring_inside(with.size());
        const auto marked = std::count_if(ring.begin(), ring.end(),
                                          [&](QPoint p) { return with.pixel(p) != without.pixel(p); });
        EXPECT_GT(marked, std::ptrdiff_t(ring.size() / 4)) << marked << " of " << ring.size();
    }
}

// Onto the bare page or off the panel altogether, the hovered label loses its hover look.
TEST_F(PanelKeyboardTest, HoverLookFollowsThePointerOffThePanel) {
    move_pointer_onto(label(5));
    ASSERT_EQ(label(5).highlight(), Highlight::hover);
    move_pointer_onto(*tab, QPoint(2, tab->height() - 2));  // no frame there
    EXPECT_EQ(label(5).highlight(), Highlight::normal);

    move_pointer_onto(label(1));  // selected: yellow under the pointer
    ASSERT_EQ(label(1).highlight(), Highlight::selected_hover);
    QEvent leave(QEvent::Leave);  // the pointer goes to another window or the desktop
    QApplication::sendEvent(tab.get(), &leave);
    EXPECT_EQ(label(1).highlight(), Highlight::selected);
    EXPECT_FALSE(custom_pointer());
}

// WCAG 2: relative luminance of an sRGB colour, and the ratio of two.
double luminance(const QColor& c) {
    const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(Contrast, KnownPairs) {
    EXPECT_NEAR(contrast(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrast(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrast(Qt::white, Qt::white), 1.0, 1e-9);
}

// As drawn: the background is the label's corner, the text the pixel that stands out most
// from it (the bold strokes have pixels the text colour covers whole).
TEST_F(PanelKeyboardTest, EveryLabelStateIsLegibleAndKeepsItsColour) {
    struct Row {
        Highlight state;
        std::optional<QColor> background;  // the panel's colour for the state
    };
    const Row rows[] = {
        {Highlight::normal, std::nullopt},
        {Highlight::hover, QColor(0, 255, 0)},
        {Highlight::selected, QColor(0, 128, 0)},
        {Highlight::selected_hover, QColor(255, 255, 0)},
    };
    ui::HighlightLabel& shown = label(14);
    focus(label(22));
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.state));
        shown.set_highlight(row.state);
        const QImage image = shown.grab().toImage();
        const QColor background = image.pixelColor(1, 1);
        if (row.background) {
            EXPECT_EQ(background, *row.background);
        }
        double best = 1.0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) best = std::max(best, contrast(image.pixelColor(x, y), background));
        EXPECT_GE(best, 4.5);
    }
}

}  // namespace
}  // namespace evalapp::test
