#pragma once
// The virtual machine as the port and host SMBus services see it: its parallel ports with
// their boards, its host SMBus, one simulated clock, and the optional line trace.
//
// Topology text (the platform's VELA_VIRTUAL_BOARD), entries separated by ';':
//   port ADDR [board[=normal|inverted]] [chip[=ADDR8] [rev=BYTE] [silent=FROM-TO]...]... [eeprom[=ADDR8]]
//             [busy] [time=DURATION]
//   host ADDR [chip[=ADDR7] [rev=BYTE] [silent=FROM-TO]...]... [time=DURATION]
//   i2c N [name=TEXT] [kind=usb|other] [chip[=ADDR7] [rev=BYTE] [silent=FROM-TO]...]... [time=DURATION]
// e.g. the default "port 0x378 board chip eeprom; port 0x278; host 0xB00 chip".
//
// Tokens are separated by blanks; options come in any order, each at most once, except that
// chip may repeat, each at its own address, and a chip's rev and silent are those of the chip
// given before them (of the first chip when they come before every chip). Blank entries are
// skipped, so an empty text means no ports and no host. Numbers are written as in C: 0x
// hexadecimal, a leading 0 octal, otherwise decimal.
//   port ADDR   a parallel port whose registers sit at ADDR..ADDR+2 (ADDR 0x0000-0xFFFD;
//               no two ports may share an address)
//     board     an evaluation board on it; "board" alone is a normal (non-inverted) board
//     chip      a TMX7410 on the board, 8-bit address (even, 0x10-0xEE, default 0x5C)
//     rev       the chip's revision register (default 0x20)
//     silent    a stretch of seconds since the process started in which the chip answers nothing
//     eeprom    a serial EEPROM on the board, 8-bit address (even, 0x10-0xEE, default 0xA0)
//     busy      another driver holds the port: every claim is refused
//     time      how long each register access takes, as a number and a unit (ns, us, ms, s;
//               0 or 1ns to 1s; default 0: as fast as the machine goes)
//   host ADDR   the host SMBus controller at base ADDR (0x0000-0xFFFF); at most one
//     chip      a TMX7410 on it, 7-bit address (0x08-0x77, default 0x2E)
//     rev, silent as for a port's chip
//     time      how long each transaction takes
//   i2c N       an I2C adapter that is not the chipset's SMBus, the kernel's i2c-N (0-1023; no two
//               alike, and not 0 beside a host, which is i2c-0)
//     name      its name as the kernel gives it (1-47 printable characters; in double quotes
//               when it has blanks; default "Virtual I2C adapter")
//     kind      usb (a USB-I2C bridge, the default) or other
//     chip, rev, silent, time as for the host
// chip and eeprom need board, rev and silent need chip. Anything else is a TopologyError naming
// the bad part and its entry, e.g. "unknown option 'foo' in 'port 0x378 foo'".

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board_state_file.h"
#include "sim/clock.h"
#include "sim/port.h"
#include "sim/vcd.h"

namespace sim {

class HostBus;
class I2cAdapter;

inline constexpr std::string_view kDefaultTopology =
    "port 0x378 board chip eeprom; port 0x278; host 0xB00 chip";

class World {
public:
    // Throws TopologyError (a std::invalid_argument) naming the bad part.
    explicit World(std::string_view topology = kDefaultTopology);
    ~World();

    std::size_t port_count() const { return ports_.size(); }
    VirtualPort& port(std::size_t index) { return *ports_.at(index); }
    // The port whose registers cover the I/O address, with the register offset; null if none.
    VirtualPort* port_at(int32_t address, unsigned& offset);
    HostBus* host_bus() { return host_.get(); }
    // The I2C adapters besides the host SMBus, in the order given.
    std::size_t adapter_count() const { return adapters_.size(); }
    I2cAdapter& adapter(std::size_t index) { return *adapters_.at(index); }
    I2cAdapter* adapter_numbered(int number);
    Clock& clock() { return clock_; }

    // Keeps the registers of every chip and the memory of every EEPROM in the file at `path`,
    // shared with every process that names it (board_state_file.h); the wire, the ports and
    // the silences stay this process's. Throws StateFileRefused; later problems go to `report`.
    void share_state(const std::string& path, BoardStateFile::Start start, BoardStateFile::Report report = {});
    const BoardStateFile* shared_state() const { return state_.get(); }
    // Names the topology: the same for every text that describes the same machine.
    uint64_t topology_key() const { return topology_key_; }

    // Both trace calls take the machine lock (machine_lock.h).
    // Records the lines of the first port that carries a board (VCD, signals SCL and SDA),
    // replacing any running trace. Throws std::invalid_argument when no port carries a board,
    // TraceRefused when the path is not a regular file and std::system_error when the file
    // cannot be opened. A later failure goes to `report` (empty: stderr) and ends the trace.
    void start_trace(const std::string& path, VcdRecorder::FailureReport report = {});
    void stop_trace();  // flushes and closes the file

private:
    Clock clock_;
    uint64_t topology_key_;
    std::unique_ptr<BoardStateFile> state_;  // outlives the devices that call it
    std::vector<std::unique_ptr<VirtualPort>> ports_;
    std::unique_ptr<HostBus> host_;
    std::vector<std::unique_ptr<I2cAdapter>> adapters_;
    std::unique_ptr<VcdRecorder> trace_;
};

// The process's one virtual machine: the port and host SMBus services drive it, tests look into
// it. The first call builds it with `build` (none: the default topology, untraced); every later
// call returns that world, whatever it passes. The platform builds it from its settings.
using WorldBuilder = std::unique_ptr<World> (*)();
World& process_world(WorldBuilder build = nullptr);
// Rebuilds it from another topology (tests), without a trace. Throws TopologyError and then
// keeps the world it had.
World& reset_process_world(std::string_view topology = kDefaultTopology);

}  // namespace sim
