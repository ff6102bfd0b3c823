#pragma once
// Records SCL and SDA as a value change dump (IEEE 1364 VCD) for GTKWave, PulseView or
// sigrok's I2C decoder: one module "board", wires "SCL" and "SDA", the levels the wire
// carries. Time is counted in port accesses: each access of the traced port is one step of
// 1 us; a step is written only when a line changed at it.

#include <cstdint>
#include <cstdio>
#include <string>

#include "sim/lines.h"

namespace sim {

class VcdRecorder {
public:
    // Writes the header and the lines at time 0. Throws std::system_error when the file
    // cannot be opened.
    VcdRecorder(const std::string& path, Lines initial);
    ~VcdRecorder();  // closes the dump one step after the last access
    VcdRecorder(const VcdRecorder&) = delete;
    VcdRecorder& operator=(const VcdRecorder&) = delete;

    // The lines after one port access.
    void sample(Lines lines) {
        ++time_;
        if (lines != last_) write_change(lines);
    }
    uint64_t time() const { return time_; }

private:
    void write_change(Lines lines);

    std::FILE* file_;
    Lines last_;
    uint64_t time_ = 0;
};

}  // namespace sim
