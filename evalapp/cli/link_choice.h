#pragma once
// Which chip a verb talks to: the one the options (or the TMX7410_* variables) name, or the
// first one the device search finds. Options on the command line win over the variables; a
// medium named on the command line sets every link variable aside.
//
//   --port HEX [--inverted]   TMX7410_PORT, TMX7410_INVERTED=0|1   a board on that parallel port
//   --smbus [--base HEX]      TMX7410_SMBUS=0|1, TMX7410_BASE      the chip on the host SMBus
//   --bus N|/dev/i2c-N|NAME   TMX7410_BUS                          the chip on that I2C adapter
//   --address HEX             TMX7410_ADDRESS                      its 7-bit address (2E)

#include <cstdint>
#include <optional>
#include <string>

#include "cli/arguments.h"

namespace evalapp::cli {

inline constexpr uint8_t kChipAddress7 = 0x2E;

struct LinkChoice {
    enum class Medium { first_found, parallel_port, smbus, adapter };
    Medium medium = Medium::first_found;
    uint16_t port = 0;               // parallel_port: the port's base address
    bool inverted = false;           // parallel_port: the board's data polarity
    std::optional<int32_t> base;     // the host's base address, when not the library's own
    std::string bus;                 // adapter: as the user named it (bus.h finds it)
    uint8_t address7 = kChipAddress7;
};

// Throws a usage Failure for a malformed or contradictory option or variable.
LinkChoice link_choice(const Arguments& arguments);

// The host base address (--base or TMX7410_BASE), when given.
std::optional<int32_t> base_choice(const Arguments& arguments);

}  // namespace evalapp::cli
