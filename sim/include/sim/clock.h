#pragma once
// Simulated time for the chip models. Real monotonic time by default; tests switch it to
// manual time and move it themselves, so what the models do is deterministic.

namespace sim {

// A stretch of time, in seconds since the process started: [from, to).
struct Stretch {
    double from = 0.0;
    double to = 0.0;
    bool contains(double t) const { return t >= from && t < to; }
    friend bool operator==(const Stretch&, const Stretch&) = default;
};

class Clock {
public:
    double now() const;  // seconds
    // Seconds since the process started; in manual mode the manual time itself.
    double since_start() const;
    void set_manual(double seconds);
    void advance(double seconds);  // manual mode only
    void set_real();
    bool manual() const { return manual_; }

private:
    bool manual_ = false;
    double manual_now_ = 0.0;
};

}  // namespace sim
