#pragma once
// Which chip to talk to, as data: the medium and the place on it, the board's polarity, the
// host's base and the chip's 7-bit address. Each interface fills a LinkRequest from what its
// user gave (the tool's options, Python's keywords); choose_link() completes it from the
// TMX7410_* variables and checks it, the same way for both. A medium the user names sets every
// link variable aside.
//
//   TMX7410_PORT, TMX7410_INVERTED=0|1   a board on that parallel port
//   TMX7410_SMBUS=0|1, TMX7410_BASE      the chip on the host SMBus
//   TMX7410_BUS                          the chip on that I2C adapter (number, /dev/i2c-N, name)
//   TMX7410_ADDRESS                      its 7-bit address (2E)

#include <cstdint>
#include <optional>
#include <string>

#include "chip/wording.h"

namespace evalapp::chip {

inline constexpr uint8_t kChipAddress7 = 0x2E;

// What the user named; what is left out comes from the environment or the defaults.
struct LinkRequest {
    std::optional<uint32_t> port;      // a board on the parallel port at this base
    bool smbus = false;                // the chip on the host SMBus
    std::optional<std::string> bus;    // the chip on this I2C adapter
    std::optional<bool> inverted;      // the board's data polarity, when named
    std::optional<uint32_t> base;      // the host SMBus controller's base address
    std::optional<uint32_t> address7;  // the chip's 7-bit address
};

struct LinkChoice {
    enum class Medium { first_found, parallel_port, smbus, adapter };
    Medium medium = Medium::first_found;
    uint16_t port = 0;            // parallel_port: the port's base address
    bool inverted = false;        // parallel_port: the board's data polarity
    std::optional<int32_t> base;  // the host's base address, when not the library's own
    std::string bus;              // adapter: as the user named it (chip/bus_choice.h finds it)
    uint8_t address7 = kChipAddress7;
};

// Throws a usage Failure, worded for the interface, for a request or variable that is
// malformed, contradicts itself or names an address no device may have.
LinkChoice choose_link(const LinkRequest& request, const Wording& wording);

// The host SMBus controller's base: the one given, else TMX7410_BASE, else none.
std::optional<int32_t> host_base(std::optional<uint32_t> given, const Wording& wording);

}  // namespace evalapp::chip
