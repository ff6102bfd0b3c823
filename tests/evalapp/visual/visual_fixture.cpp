/*
 * Builds the Visual Display tab around a chip object for the chosen medium, and sends the pointer,
 * click and drag events a user's hand would. SetUp picks the parallel port and then makes the tab.
 * new_tab, use_medium and machine keep the tab from ticking against a chip or machine that is
 * being replaced. TearDown destroys the tab before the chip object it was given.
 */
#include "visual_fixture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTest>

#include "chip/chip.h"
#include "ui/highlight_label.h"
#include "visual/limits_gauge.h"

namespace evalapp::test {

void VisualTabTest::SetUp() {
    ProgramTest::SetUp();
    use_medium(Medium::parallel_port);
    new_tab();
}

void VisualTabTest::new_tab() {
    tab_.reset();
    // The old tab is destroyed first, so only one tab exists while the new one is built.
    ui::hover_label() = 1;
    tab_ = std::make_unique<visual::VisualTab>();
    // The flag is carried over, so a tab made after use_acquisition_threads still reads on the
    // acquisition's worker.
    tab_->visual_timer().read_on_own_thread(!acquisition_threads_);
    tab_->set_chip(chip_object_.get());
    // Sized to its children's bounding rectangle plus an 8-pixel margin, so every widget the tests
    // point at is on screen.
    tab_->resize(tab_->childrenRect().bottomRight().x() + 8, tab_->childrenRect().bottomRight().y() + 8);
    tab_->show();
}

void VisualTabTest::TearDown() {
    // The tab goes before the chip object whose raw pointer it holds.
    tab_.reset();
    chip_object_.reset();
    ProgramTest::TearDown();
}

void VisualTabTest::use_medium(Medium medium) {
    medium_ = medium;
    if (tab_) tab_->set_chip(nullptr);  // its ticks stop before the chip goes
    chip_object_ = medium == Medium::host_smbus ? host_chip_on_smbus() : board_chip_on_parallel_port();
    if (tab_) tab_->set_chip(chip_object_.get());
}

sim::World& VisualTabTest::machine(std::string_view topology, std::string_view os) {
    if (tab_) tab_->visual_timer().stop();  // no tick may run on the machine that goes
    return ProgramTest::machine(topology, os);
}

// Needs tab_ to exist; later tabs pick up the flag in new_tab.
void VisualTabTest::use_acquisition_threads() {
    acquisition_threads_ = true;
    tab_->visual_timer().read_on_own_thread(false);
}

sim::Tmx7410& VisualTabTest::chip() { return medium_ == Medium::host_smbus ? host_chip() : board_chip(); }

void VisualTabTest::enter_tab() { tab_->enter_visual_tab(); }

bool events_until(const std::function<bool()>& condition, int limit_ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is checked before the clock, so one that already holds returns true even with
    // a limit of 0.
    while (!condition()) {
        if (elapsed.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

void move_pointer_over(QWidget& widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

void click_with_pointer(QWidget& widget) {
    move_pointer_over(widget);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
}

// at_ tracks the last position, so release() lets go where the drag last moved.
GaugeDrag::GaugeDrag(visual::LimitsGauge& gauge, int item) : gauge_(gauge), at_(gauge.pointer_handle(item)) {
    QTest::mousePress(&gauge_, Qt::LeftButton, Qt::NoModifier, at_);
}

void GaugeDrag::move_to(double value) {
    at_ = gauge_.handle_position(value);
    QTest::mouseMove(&gauge_, at_);
}

void GaugeDrag::release() { QTest::mouseRelease(&gauge_, Qt::LeftButton, Qt::NoModifier, at_); }

}  // namespace evalapp::test
