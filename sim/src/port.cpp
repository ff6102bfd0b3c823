/*
 * Emulates a port with data, status and control registers, where the data register drives a
 * simulated board's SCL and SDA and the status register reports SDA back. Each read or write first
 * spends the configured bus time and then works under the machine lock. There it may throw an
 * injected failure, updates the counters, and passes the access to the log, the watcher and the
 * trace.
 */
#include "sim/port.h"

#include <cstdio>

#include "sim/board.h"
#include "sim/machine_lock.h"
#include "sim/vcd.h"

namespace sim {
namespace {

enum Offset : unsigned { kData = 0, kStatus = 1, kControl = 2 };

}  // namespace

VirtualPort::VirtualPort(uint16_t base, std::unique_ptr<Board> board, bool busy, BusTime time)
    : base_(base), board_(std::move(board)), busy_(busy), time_(time) {
    // The board starts with the lines that the initial data register gives, so the first write is
    // compared against them.
    if (board_) board_->power_up(data_);
}

VirtualPort::~VirtualPort() = default;

bool VirtualPort::claim() {
    const std::lock_guard lock(machine_lock());
    ++stats_.claims;
    // The claim record carries 1 when the port was free and 0 when it was busy.
    note({PortAccess::claim, 0, uint8_t(busy_ ? 0 : 1)});
    return !busy_;
}

void VirtualPort::release() {
    const std::lock_guard lock(machine_lock());
    ++stats_.releases;
    note({PortAccess::release, 0, 0});
    if (trace_) trace_->flush();  // the bus is idle until the next claim
}

// The time is spent before the board sees the access, outside the board's lock and the
// machine's.
uint8_t VirtualPort::read(unsigned offset) {
    time_.spend();
    const std::lock_guard lock(machine_lock());
    fail_if_due({PortAccess::read, uint8_t(offset), 0});
    // Any offset other than the three registers reads as 0xFF.
    uint8_t value = 0xFF;
    if (offset == kStatus) {
        ++stats_.status_reads;
        value = status();
    } else {
        ++stats_.other_accesses;
        if (offset == kData) value = data_;
        if (offset == kControl) value = control_;
    }
    after_access({PortAccess::read, uint8_t(offset), value});
    return value;
}

void VirtualPort::write(unsigned offset, uint8_t value) {
    time_.spend();
    const std::lock_guard lock(machine_lock());
    fail_if_due({PortAccess::write, uint8_t(offset), value});
    std::optional<Lines> midway;
    if (offset == kData) {
        ++stats_.data_writes;
        data_ = value;
        if (board_) midway = board_->drive(value);
    } else {
        ++stats_.other_accesses;
        if (offset == kControl) control_ = value;
    }
    after_access({PortAccess::write, uint8_t(offset), value}, midway);
}

void VirtualPort::fail_from(PortAccess::Kind kind, uint64_t n) {
    failure_.kind = kind;
    failure_.countdown = n;
    failure_.failing = false;
}

// Example: fail_from(write, 3) lets two writes through and fails the third and every write of that
// kind after it, while an n of 0 never fails.
void VirtualPort::fail_if_due(PortAccess access) {
    if (access.kind != failure_.kind) return;
    if (failure_.countdown > 0 && --failure_.countdown == 0) failure_.failing = true;
    if (!failure_.failing) return;
    access.failed = true;
    note(access);
    char text[64];
    std::snprintf(text, sizeof text, "the virtual port at %Xh does not answer", unsigned(base_));
    throw PortFailure(text);
}

void VirtualPort::set_logging(bool on) {
    if (on && !logging_) log_.clear();
    logging_ = on;
}

uint8_t VirtualPort::status() const {
    if (!board_) return kStatusNoBoard;
    // The SDA status bit is set while the wire's SDA is low.
    return board_->lines().sda ? kStatusBoardFixed : uint8_t(kStatusBoardFixed | kStatusSda);
}

void VirtualPort::note(const PortAccess& access) {
    if (logging_) log_.push_back(access);
    if (watcher_) watcher_(*this, access);
}

// A write that moved both lines is two steps of the trace, one per line, so that a reader
// sees the order the board applied them in.
void VirtualPort::after_access(PortAccess access, std::optional<Lines> midway) {
    note(access);
    if (!trace_) return;
    if (midway) trace_->sample(*midway);
    trace_->sample(board_->lines());
}

}  // namespace sim
