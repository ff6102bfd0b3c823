#pragma once
// Records SCL and SDA as a value change dump (IEEE 1364 VCD) for GTKWave, PulseView or
// sigrok's I2C decoder: one module "board", wires "SCL" and "SDA", the levels the wire
// carries. Time is counted in port accesses: each access of the traced port is one step of
// 1 us, a write that moved both lines two (one per line, in the order the board applied
// them); a step is written only when a line changed at it.
//
// The file is kept complete up to the last stop: what a transfer puts on the wire goes to the
// file at its stop condition, anything outside a transfer at once, so a process that dies
// leaves a trace a reader can take. A write or close that fails is reported once and ends
// the recording; whoever traces goes on without it.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "sim/lines.h"

namespace sim {

// The path names something other than a regular file (a FIFO or a device would block the
// process or never end), or a file another process is recording into (its lock is held);
// nothing was written.
struct TraceRefused : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class VcdRecorder {
public:
    // Gets the text of a failure ("cannot write 'bus.vcd': No space left on device; tracing stopped").
    using FailureReport = std::function<void(const std::string& problem)>;

    // Locks the file for the life of the recorder, empties it, writes the header and the lines
    // at time 0. Throws TraceRefused, or std::system_error
    // when the file cannot be opened. Empty `report`: failures are printed on stderr.
    VcdRecorder(const std::string& path, Lines initial, FailureReport report = {});
    ~VcdRecorder();  // closes the dump one step after the last access
    VcdRecorder(const VcdRecorder&) = delete;
    VcdRecorder& operator=(const VcdRecorder&) = delete;

    // The lines after one port access.
    void sample(Lines lines) {
        ++time_;
        if (lines != last_) write_change(lines);
    }
    uint64_t time() const { return time_; }
    // Puts what is pending into the file (the port was released: the bus is idle).
    void flush();
    bool failed() const { return failed_; }

private:
    void write_change(Lines lines);
    void fail(const char* action, int error, const char* consequence);

    std::string path_;
    FailureReport report_;
    int fd_;
    std::string pending_;
    uint64_t complete_size_ = 0;  // bytes in the file after the last whole flush
    Lines last_;
    uint64_t time_ = 0;
    bool in_transfer_ = false;  // between a start and its stop
    bool failed_ = false;
};

}  // namespace sim
