#pragma once
// The Visual Display tab on the virtual board through the real library, with the device link
// set up as a finished search would leave it, and the user's pointer and drag actions. The
// visual timer's ticks come on the test's thread, between its events, so that the wire follows
// the test's steps, unless a test asks for the acquisition's threads.

#include <QPoint>
#include <functional>
#include <memory>

#include "program_fixture.h"
#include "visual/fan_slider.h"
#include "visual/interrupt_lamp.h"
#include "visual/limits_gauge.h"
#include "visual/qcustomplot_include.h"
#include "visual/strip_chart.h"
#include "visual/visual_tab.h"

namespace evalapp::test {

enum class Medium { parallel_port, host_smbus };

class VisualTabTest : public ProgramTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Gives the tab a chip object as the wizard's Finish makes it for that medium.
    void use_medium(Medium medium);
    // Rebuilds the machine as ProgramTest does, the tab's ticks stopped first.
    sim::World& machine(std::string_view topology = sim::kDefaultTopology, std::string_view os = "98se");
    // The visual timer's ticks are read by a timer on the test's thread unless this is called:
    // then by the acquisition's worker, as in the program, this tab and any new one.
    void use_acquisition_threads();
    // The chip the tab talks to, on the virtual board; and the program's object for it.
    sim::Tmx7410& chip();
    chip::Chip& chip_object() { return *chip_object_; }

    visual::VisualTab& tab() { return *tab_; }
    // A fresh tab in place of the one there was.
    void new_tab();
    // The main window's call when the tab becomes the shown tab.
    void enter_tab();

private:
    Medium medium_ = Medium::parallel_port;
    bool acquisition_threads_ = false;
    std::unique_ptr<chip::Chip> chip_object_;
    std::unique_ptr<visual::VisualTab> tab_;
};

// Runs the event loop until `condition` holds or `limit_ms` have passed; tells which.
bool events_until(const std::function<bool()>& condition, int limit_ms = 5000);

// The pointer moving over a widget with no button held.
void move_pointer_over(QWidget& widget, QPoint at = QPoint(2, 2));

// A user's click: the pointer comes over the widget first, then the left button clicks.
void click_with_pointer(QWidget& widget);

// A user's drag of one gauge pointer, step by step.
class GaugeDrag {
public:
    GaugeDrag(visual::LimitsGauge& gauge, int item);  // presses on the pointer
    void move_to(double value);
    void release();

private:
    visual::LimitsGauge& gauge_;
    QPoint at_;
};

}  // namespace evalapp::test
