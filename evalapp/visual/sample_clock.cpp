#include "visual/sample_clock.h"

namespace evalapp::visual {

SampleClock::SampleClock() { restart(); }

void SampleClock::restart() {
    timer_.start();
    last_stamp_ = -1.0;
    traces_at_last_stamp_ = 0;
}

double SampleClock::now() const { return double(timer_.nsecsElapsed()) * 1e-9; }

// A point joins the last stamp when it comes soon after it and its trace has no point
// there yet; otherwise it opens a new stamp.
double SampleClock::stamp_at(int trace, double now) {
    const unsigned bit = 1u << trace;
    const bool joins = last_stamp_ >= 0.0 && now - last_stamp_ < kSameTickWindow && !(traces_at_last_stamp_ & bit);
    if (joins) {
        traces_at_last_stamp_ |= bit;
        return last_stamp_;
    }
    last_stamp_ = now;
    traces_at_last_stamp_ = bit;
    return now;
}

}  // namespace evalapp::visual
