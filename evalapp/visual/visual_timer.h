#pragma once
// The visual timer: each of its ticks is one reading of the tab's chip (the Reader gives what a
// tick reads), taken by the acquisition on the worker of the chip's bus at the timer's interval,
// or as fast as the bus allows, and handed back to this object's thread in the order taken, so
// that a slow bus never holds up the window. Stopped, nothing reads. Its object name is
// "visual_timer".

#include <QObject>
#include <QTimer>
#include <deque>
#include <memory>
#include <mutex>

#include "chip/acquisition.h"

namespace evalapp::visual {

class VisualTimer : public QObject {
    Q_OBJECT
public:
    explicit VisualTimer(QObject* parent = nullptr);
    ~VisualTimer() override;  // stops

    // The chip its ticks read and what a tick reads; a null chip reads nothing. A running timer
    // goes on with the new chip. The chip must outlive the timer or the next set_chip.
    void set_chip(chip::Chip* chip, chip::Acquisition::Reader tick);

    void start(int msec);  // restarts at the new interval when running
    void start();          // at the interval last given
    // The readings taken until now are handed on before it returns.
    void stop();
    bool isActive() const { return active_; }
    int interval() const { return interval_; }

    // One tick now, read on this thread and handed on at once. Skipped while this thread has a
    // transfer on the bus (a library wait let the call in), and without a chip.
    void tick_now();
    // Hands on the readings taken and not yet handed on, now; call with the chip's bus held so
    // that none is under way (before a reset of what they feed).
    void hand_on_pending();

    // Ticks read by a timer on this object's thread instead of the acquisition's worker, as a
    // display on one thread would: a tick then happens only between this thread's events. For
    // tests that follow the wire tick by tick. Off by default.
    void read_on_own_thread(bool own_thread);

Q_SIGNALS:
    // A tick's reading, on this object's thread.
    void tick_read(const chip::Reading& reading);

private:
    void run();     // starts what reads, as the mode says
    void halt();    // stops it and hands on what was read
    void take(const chip::Reading& reading);  // on the worker

    chip::Chip* chip_ = nullptr;
    chip::Acquisition::Reader tick_;
    std::unique_ptr<chip::Acquisition> acquisition_;
    QTimer own_thread_timer_{this};
    bool own_thread_ = false;
    bool active_ = false;
    int interval_ = 0;

    std::mutex pending_mutex_;
    std::deque<chip::Reading> pending_;
    bool hand_on_posted_ = false;
};

}  // namespace evalapp::visual
