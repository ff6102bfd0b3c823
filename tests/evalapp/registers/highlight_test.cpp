// The colours of the register labels as the pointer moves and the user clicks, and the pointer
// shape over the tab's controls.

#include <QTest>
#include <map>

#include "panel_fixture.h"
#include "registers/panel_frame.h"

namespace evalapp::test {
namespace {

using ui::Highlight;
using enum ui::Highlight;

enum class Act { hover, click, frame, click_continuous_frame };

struct Step {
    Act act;
    int label;  // the label acted on; for frame, the label whose frame the pointer moves onto
    std::map<int, Highlight> expected;
    bool custom_pointer;
};

// Starts on the first entry: Company ID selected and yellow.
const Step kScript[] = {
    {Act::hover, 3, {{1, selected}, {3, hover}}, true},
    {Act::click, 3, {{1, normal}, {3, selected_hover}}, true},
    {Act::hover, 4, {{3, selected}, {4, hover}}, true},
    {Act::frame, 4, {{3, selected}, {4, normal}}, false},
    {Act::hover, 3, {{3, selected_hover}, {4, normal}}, true},
    {Act::click, 3, {{3, selected_hover}}, true},
    {Act::frame, 3, {{3, selected}}, false},
    {Act::hover, 17, {{3, selected}, {17, hover}}, true},
    {Act::click_continuous_frame, 0, {{3, selected}, {17, normal}}, false},
    {Act::click, 17, {{3, normal}, {17, selected_hover}}, true},
    {Act::hover, 13, {{17, selected}, {13, hover}}, true},
    {Act::click, 13, {{17, normal}, {13, selected_hover}}, true},
};

class HighlightTest : public PanelTest {
protected:
    // A point of the frame that no control covers.
    void move_onto_frame(QWidget& frame) { move_pointer_onto(frame, QPoint(frame.width() - 3, frame.height() - 3)); }

    void perform(const Step& step) {
        switch (step.act) {
            case Act::hover: move_pointer_onto(label(step.label)); break;
            case Act::click: click_label(step.label); break;
            case Act::frame: move_onto_frame(*label(step.label).parentWidget()); break;
            case Act::click_continuous_frame: {
                QWidget& frame = control<QWidget>("continuous_frame");
                move_pointer_onto(frame, QPoint(2, 2));
                QTest::mouseClick(&frame, Qt::LeftButton, {}, QPoint(2, 2));
                break;
            }
        }
    }
};

TEST_F(HighlightTest, ClicksAndPointerMovesFollowTheColourRules) {
    int number = 0;
    for (const Step& step : kScript) {
        SCOPED_TRACE("step " + std::to_string(++number));
        perform(step);
        for (int index = 1; index <= chip::kRegisterCount; ++index) {
            const auto expected = step.expected.find(index);
            if (expected != step.expected.end()) EXPECT_EQ(label(index).highlight(), expected->second) << index;
            else EXPECT_EQ(label(index).highlight(), normal) << index;
        }
        EXPECT_EQ(custom_pointer(), step.custom_pointer);
    }
    EXPECT_EQ(label(13).palette().color(QPalette::Window), QColor(255, 255, 0));  // yellow
}

TEST_F(HighlightTest, EveryFrameOfTheTabTakesTheHoverLookOff) {
    QList<registers::PanelFrame*> frames = tab->findChildren<registers::PanelFrame*>();
    frames.removeOne(&control<registers::PanelFrame>("continuous_frame"));
    ASSERT_EQ(frames.size(), 8);
    for (registers::PanelFrame* frame : frames) {
        SCOPED_TRACE(frame->title().toStdString());
        move_pointer_onto(label(5));
        ASSERT_EQ(label(5).highlight(), hover);
        move_onto_frame(*frame);
        EXPECT_EQ(label(5).highlight(), normal);
        EXPECT_FALSE(custom_pointer());
    }
}

struct PointerCase {
    const char* control;
    int selected_label;
    bool custom_before;
    bool custom_after;
};

// Over the value captions the pointer is the default one; over a bit digit it is the custom
// one while the register may be written, and otherwise it stays as it was.
const PointerCase kPointerCases[] = {
    {"Label7", 3, true, false},
    {"Label8", 3, true, false},
    {"hex_caption", 3, true, false},
    {"bit3", 3, false, true},
    {"bit3", 1, false, false},
    {"bit3", 1, true, true},
};

TEST_F(HighlightTest, PointerShapeOverTheValueCaptionsAndDigits) {
    for (const PointerCase& c : kPointerCases) {
        SCOPED_TRACE(std::string(c.control) + " with label " + std::to_string(c.selected_label));
        click_label(c.selected_label);
        if (c.custom_before) move_pointer_onto(label(7));
        else move_onto_frame(*label(7).parentWidget());
        ASSERT_EQ(custom_pointer(), c.custom_before);
        move_pointer_onto(control<QWidget>(c.control));
        EXPECT_EQ(custom_pointer(), c.custom_after);
    }
}

}  // namespace
}  // namespace evalapp::test
