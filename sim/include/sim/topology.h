#pragma once
// The topology text of the virtual machine (grammar in world.h), parsed into plain records.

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

struct PortSpec {
    uint16_t base = 0;
    std::optional<Board::Polarity> board;
    std::optional<uint8_t> chip;    // 8-bit address
    std::optional<uint8_t> eeprom;  // 8-bit address
    uint8_t revision = tmx7410::kDefaultRevision;
    bool busy = false;
    std::vector<Stretch> silences;  // the chip's
};

struct HostSpec {
    int32_t base = 0;
    std::optional<uint8_t> chip;  // 7-bit address
    uint8_t revision = tmx7410::kDefaultRevision;
    std::vector<Stretch> silences;  // the chip's
};

struct AdapterSpec {
    int number = 0;  // N of i2c-N
    std::string name = "Virtual I2C adapter";
    I2cAdapter::Kind kind = I2cAdapter::Kind::usb;
    std::optional<uint8_t> chip;  // 7-bit address
    uint8_t revision = tmx7410::kDefaultRevision;
    std::vector<Stretch> silences;  // the chip's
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

// The topology written one way only: every option spelled out in a fixed order, numbers in
// hexadecimal, so texts that describe the same machine give the same text.
std::string canonical_text(const Topology& topology);

}  // namespace sim
