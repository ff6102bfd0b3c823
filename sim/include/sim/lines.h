#pragma once
// The two bus lines as the wire carries them (true = high).

namespace sim {

struct Lines {
    bool scl = true;
    bool sda = true;
    friend bool operator==(Lines, Lines) = default;
};

}  // namespace sim
