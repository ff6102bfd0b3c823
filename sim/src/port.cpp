#include "sim/port.h"

#include "sim/board.h"
#include "sim/vcd.h"

namespace sim {
namespace {

enum Offset : unsigned { kData = 0, kStatus = 1, kControl = 2 };

}  // namespace

VirtualPort::VirtualPort(uint16_t base, std::unique_ptr<Board> board, bool busy)
    : base_(base), board_(std::move(board)), busy_(busy) {
    if (board_) board_->power_up(data_);
}

VirtualPort::~VirtualPort() = default;

bool VirtualPort::claim() {
    ++stats_.claims;
    return !busy_;
}

void VirtualPort::release() {
    ++stats_.releases;
    if (trace_) trace_->flush();  // the bus is idle until the next claim
}

uint8_t VirtualPort::read(unsigned offset) {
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

void VirtualPort::set_logging(bool on) {
    if (on && !logging_) log_.clear();
    logging_ = on;
}

uint8_t VirtualPort::status() const {
    if (!board_) return kStatusNoBoard;
    return board_->lines().sda ? kStatusBoardFixed : uint8_t(kStatusBoardFixed | kStatusSda);
}

// A write that moved both lines is two steps of the trace, one per line, so that a reader
// sees the order the board applied them in.
void VirtualPort::after_access(PortAccess access, std::optional<Lines> midway) {
    if (logging_) log_.push_back(access);
    if (!trace_) return;
    if (midway) trace_->sample(*midway);
    trace_->sample(board_->lines());
}

}  // namespace sim
