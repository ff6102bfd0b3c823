#include "visual/visual_timer.h"

#include <chrono>

#include "chip/link_error.h"

namespace evalapp::visual {

VisualTimer::VisualTimer(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("visual_timer"));
    own_thread_timer_.setTimerType(Qt::PreciseTimer);
    connect(&own_thread_timer_, &QTimer::timeout, this, &VisualTimer::tick_now);
}

VisualTimer::~VisualTimer() { halt(); }

void VisualTimer::set_chip(chip::Chip* chip, chip::Acquisition::Reader tick) {
    halt();
    chip_ = chip;
    tick_ = std::move(tick);
    acquisition_.reset();
    if (chip_) {
        acquisition_ = std::make_unique<chip::Acquisition>();
        // The tab owns neither the chip nor its lifetime: the acquisition is gone before the chip.
        acquisition_->add(std::shared_ptr<chip::Chip>(std::shared_ptr<chip::Chip>(), chip_),
                          std::chrono::milliseconds(interval_), tick_);
        acquisition_->on_reading([this](const chip::Reading& reading) { take(reading); });
    }
    if (active_) run();
}

void VisualTimer::start(int msec) {
    interval_ = msec;
    if (acquisition_) acquisition_->set_interval(0, std::chrono::milliseconds(msec));
    own_thread_timer_.setInterval(msec);
    if (!active_) start();
}

void VisualTimer::start() {
    active_ = true;
    run();
}

void VisualTimer::stop() {
    active_ = false;
    halt();
}

void VisualTimer::read_on_own_thread(bool own_thread) {
    halt();
    own_thread_ = own_thread;
    if (active_) run();
}

void VisualTimer::run() {
    if (own_thread_) {
        own_thread_timer_.start(interval_);
    } else if (acquisition_) {
        acquisition_->start();
    }
}

void VisualTimer::halt() {
    own_thread_timer_.stop();
    if (acquisition_) acquisition_->stop();
    hand_on_pending();
}

void VisualTimer::tick_now() {
    if (!acquisition_) return;
    try {
        const chip::Reading reading = acquisition_->read_now(0);
        Q_EMIT tick_read(reading);
    } catch (const chip::ChipBusy&) {
        // this thread's own transfer is on the bus: the next tick reads
    }
}

// The worker's readings queue up; one posted call hands on all that came meanwhile, so a window
// busy for a moment gets them together rather than one event each.
void VisualTimer::take(const chip::Reading& reading) {
    const std::lock_guard lock(pending_mutex_);
    pending_.push_back(reading);
    if (hand_on_posted_) return;
    hand_on_posted_ = true;
    QMetaObject::invokeMethod(this, &VisualTimer::hand_on_pending, Qt::QueuedConnection);
}

void VisualTimer::hand_on_pending() {
    std::deque<chip::Reading> readings;
    {
        const std::lock_guard lock(pending_mutex_);
        readings.swap(pending_);
        hand_on_posted_ = false;
    }
    for (const chip::Reading& reading : readings) Q_EMIT tick_read(reading);
}

}  // namespace evalapp::visual
