#pragma once
// Simulated time for the chip models. Real monotonic time by default; tests switch it to
// manual time and move it themselves, so what the models do is deterministic.

namespace sim {

class Clock {
public:
    double now() const;  // seconds
    void set_manual(double seconds);
    void advance(double seconds);  // manual mode only
    void set_real();
    bool manual() const { return manual_; }

private:
    bool manual_ = false;
    double manual_now_ = 0.0;
};

}  // namespace sim
