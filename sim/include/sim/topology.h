#pragma once
// The topology text of the virtual machine (grammar in world.h), parsed into plain records.

#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board.h"
#include "sim/i2c_adapter.h"
#include "sim/tmx7410.h"

namespace sim {

// A topology that cannot be built; the text names the bad part and the entry it is in.
struct TopologyError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// A TMX7410 on a board or a bus. The silences are this chip's own.
struct ChipSpec {
    uint8_t address = 0;  // 8-bit on a port's board, 7-bit on the host SMBus and on an adapter
    uint8_t revision = tmx7410::kDefaultRevision;
    std::vector<Stretch> silences;
    friend bool operator==(const ChipSpec&, const ChipSpec&) = default;
};

// `time` is how long the real bus takes, a process's choice: not part of the machine's key.
struct PortSpec {
    uint16_t base = 0;
    std::optional<Board::Polarity> board;
    std::vector<ChipSpec> chips;    // in address order
    std::optional<uint8_t> eeprom;  // 8-bit address
    bool busy = false;
    std::chrono::nanoseconds time{0};  // per port access
};

struct HostSpec {
    int32_t base = 0;
    std::vector<ChipSpec> chips;       // in address order
    std::chrono::nanoseconds time{0};  // per transaction
};

struct AdapterSpec {
    int number = 0;  // N of i2c-N
    std::string name = "Virtual I2C adapter";
    I2cAdapter::Kind kind = I2cAdapter::Kind::usb;
    std::vector<ChipSpec> chips;       // in address order
    std::chrono::nanoseconds time{0};  // per transfer
};

struct Topology {
    std::vector<PortSpec> ports;
    std::optional<HostSpec> host;
    std::vector<AdapterSpec> adapters;  // in the order given
};

// The kernel number the host SMBus has among the machine's I2C adapters.
inline constexpr int kHostAdapterNumber = 0;

// Throws TopologyError.
Topology parse_topology(std::string_view text);

// The machine written one way only: every option spelled out in a fixed order, numbers in
// hexadecimal, so texts that describe the same machine give the same text. The buses' times
// are left out: how fast this process's bus runs does not make another board.
std::string canonical_text(const Topology& topology);

}  // namespace sim
