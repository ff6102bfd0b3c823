#pragma once
// One parallel port of the virtual machine: data, status and control registers, and the
// evaluation board plugged into it (or none).
//
// Data (offset 0): a write is the master's drive of the board's lines (bit 0 SCL, bit 1 SDA);
// a read gives the last value written (0x00 at power-up, already applied to the board).
// Status (offset 1): bit 4 reads the SDA line inverted (SDA high reads 0). The other inputs
// are not wired on the board: they read as pulled up, except bit 7, which the port hardware
// inverts and so reads 0 (kStatusBoardFixed). Without a board every input floats high
// (kStatusNoBoard, bit 4 set), so a read through an empty port never shows a device's data.
// Writes to status are ignored.
// Control (offset 2): reads back what was written (0x00 at power-up).
// Any other offset reads 0xFF and ignores writes. Every access works whether or not the port
// is claimed; claims only tell whether another driver holds it.
// Every register access, answered or not, takes the port's time (BusTime); claims take none.
// A port can be told to stop answering (fail_from): its accesses then throw PortFailure, as a
// port whose card or cable gave out; the service reports that as a failing call.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "sim/bus_time.h"
#include "sim/lines.h"

namespace sim {

class Board;
class Tmx7410;
class SerialEeprom;
class VcdRecorder;

inline constexpr uint8_t kStatusSda = 0x10;         // set while SDA is low
inline constexpr uint8_t kStatusBoardFixed = 0x6F;  // status bits other than 4, with a board
inline constexpr uint8_t kStatusNoBoard = 0x7F;

struct PortStats {
    uint64_t claims = 0;  // ClaimParallelPort calls, granted or not
    uint64_t releases = 0;
    uint64_t data_writes = 0;
    uint64_t status_reads = 0;
    uint64_t other_accesses = 0;  // data reads, status writes, control reads and writes
};

// One register access, claim or release, in the order it happened (kept while logging is on).
struct PortAccess {
    enum Kind : uint8_t { read, write, claim, release } kind;
    uint8_t offset;  // 0 data, 1 status, 2 control; 0 for claims and releases
    uint8_t value;   // claims: 1 granted, 0 refused; a failed read: 0, a failed write: the value
    bool failed = false;  // the port did not answer: the access threw PortFailure
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

// An access to a port that stopped answering.
struct PortFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class VirtualPort {
public:
    VirtualPort(uint16_t base, std::unique_ptr<Board> board, bool busy, BusTime time = {});
    ~VirtualPort();
    VirtualPort(const VirtualPort&) = delete;
    VirtualPort& operator=(const VirtualPort&) = delete;

    uint16_t base() const { return base_; }
    Board* board() { return board_.get(); }
    bool busy() const { return busy_; }
    const BusTime& time() const { return time_; }

    bool claim();  // refused while the port is busy (another driver holds it)
    void release();

    uint8_t read(unsigned offset);  // offset 0..2
    void write(unsigned offset, uint8_t value);

    const PortStats& stats() const { return stats_; }
    void reset_stats() { stats_ = {}; }
    // Turning logging on starts a fresh log; turning it off keeps what was logged.
    void set_logging(bool on);
    const std::vector<PortAccess>& log() const { return log_; }
    // Told of every access, claim and release as it happens (empty: nobody), so that one
    // watcher can put several ports and its own events in one order.
    using Watcher = std::function<void(const VirtualPort&, const PortAccess&)>;
    void set_watcher(Watcher watcher) { watcher_ = std::move(watcher); }

    // From the nth access of `kind` (read or write) on, counting from 1 at this call, every
    // access of that kind fails. n = 0: the port answers again.
    void fail_from(PortAccess::Kind kind, uint64_t n);

    // The recorder that gets the lines after every access (null: none). Needs a board.
    void set_trace(VcdRecorder* recorder) { trace_ = recorder; }

private:
    uint8_t status() const;
    void after_access(PortAccess access, std::optional<Lines> midway = std::nullopt);
    void note(const PortAccess& access);
    void fail_if_due(PortAccess access);  // throws PortFailure when the access is to fail

    uint16_t base_;
    std::unique_ptr<Board> board_;
    bool busy_;
    BusTime time_;
    uint8_t data_ = 0;
    uint8_t control_ = 0;
    PortStats stats_;
    bool logging_ = false;
    std::vector<PortAccess> log_;
    Watcher watcher_;
    struct {
        PortAccess::Kind kind = PortAccess::read;
        uint64_t countdown = 0;  // accesses of `kind` until the failing starts; 0: none fail
        bool failing = false;
    } failure_;
    VcdRecorder* trace_ = nullptr;
};

}  // namespace sim
