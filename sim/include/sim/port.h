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

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

// One register access, in the order it happened (kept while logging is on).
struct PortAccess {
    enum Kind : uint8_t { read, write } kind;
    uint8_t offset;  // 0 data, 1 status, 2 control
    uint8_t value;
    friend bool operator==(const PortAccess&, const PortAccess&) = default;
};

class VirtualPort {
public:
    VirtualPort(uint16_t base, std::unique_ptr<Board> board, bool busy);
    ~VirtualPort();
    VirtualPort(const VirtualPort&) = delete;
    VirtualPort& operator=(const VirtualPort&) = delete;

    uint16_t base() const { return base_; }
    Board* board() { return board_.get(); }
    bool busy() const { return busy_; }

    bool claim();  // refused while the port is busy (another driver holds it)
    void release();

    uint8_t read(unsigned offset);  // offset 0..2
    void write(unsigned offset, uint8_t value);

    const PortStats& stats() const { return stats_; }
    void reset_stats() { stats_ = {}; }
    // Turning logging on starts a fresh log; turning it off keeps what was logged.
    void set_logging(bool on);
    const std::vector<PortAccess>& log() const { return log_; }

    // The recorder that gets the lines after every access (null: none). Needs a board.
    void set_trace(VcdRecorder* recorder) { trace_ = recorder; }

private:
    uint8_t status() const;
    void after_access(PortAccess access, std::optional<Lines> midway = std::nullopt);

    uint16_t base_;
    std::unique_ptr<Board> board_;
    bool busy_;
    uint8_t data_ = 0;
    uint8_t control_ = 0;
    PortStats stats_;
    bool logging_ = false;
    std::vector<PortAccess> log_;
    VcdRecorder* trace_ = nullptr;
};

}  // namespace sim
