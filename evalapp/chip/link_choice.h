#pragma once
// Which chip to talk to, as data: the medium and the place on it, the board's polarity, the
// host's base and the chip's 7-bit address, or the chip's name among those the search finds.
// Each interface fills a LinkRequest from what its user gave (the tool's options, Python's
// keywords); choose_link() completes it from the TMX7410_* variables and checks it, the same way
// for both. A medium or a name the user gives sets every link variable aside. choose_chips() does
// the same for requests that may mean several chips: every one found, or those named.
//
//   TMX7410_PORT, TMX7410_INVERTED=0|1   a board on that parallel port
//   TMX7410_SMBUS=0|1, TMX7410_BASE      the chip on the host SMBus
//   TMX7410_BUS                          the chip on that I2C adapter (number, /dev/i2c-N, name)
//   TMX7410_ADDRESS                      its 7-bit address (2E)

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chip/wording.h"

namespace evalapp::chip {

inline constexpr uint8_t kChipAddress7 = 0x2E;
// The addresses a board may strap a TMX7410 to, which the tool's and Python's searches probe on
// every bus: the one it powers up at first, so that one chip per bus is found as it always was.
inline constexpr std::array<uint8_t, 4> kChipAddresses7{0x2E, 0x2C, 0x2D, 0x2F};

// What the user named; what is left out comes from the environment or the defaults.
struct LinkRequest {
    std::optional<uint32_t> port;      // a board on the parallel port at this base
    bool smbus = false;                // the chip on the host SMBus
    std::optional<std::string> bus;    // the chip on this I2C adapter
    std::optional<bool> inverted;      // the board's data polarity, when named
    std::optional<uint32_t> base;      // the host SMBus controller's base address
    std::optional<uint32_t> address7;  // the chip's 7-bit address
    std::vector<std::string> chips = {};  // chips by name ("tmx7410-i2c-7-2e"; * stands for any part)
    bool all = false;                  // every chip the search finds
};

struct LinkChoice {
    enum class Medium { first_found, parallel_port, smbus, adapter, named };
    Medium medium = Medium::first_found;
    uint16_t port = 0;            // parallel_port: the port's base address
    bool inverted = false;        // parallel_port: the board's data polarity
    std::optional<int32_t> base = std::nullopt;  // the host's base address, when not the library's own
    std::string bus = {};                        // adapter: as the user named it (chip/bus_choice.h finds it)
    uint8_t address7 = kChipAddress7;
    bool address_named = false;  // first_found: the first chip found at address7, not the first at all
    std::string chip = {};       // named: the chip's name, or a pattern only it matches
};

// Several chips: the one a link names, or else every chip the search finds or those named.
struct ChipsChoice {
    std::optional<LinkChoice> link = std::nullopt;  // one chip, as choose_link() chose it
    std::vector<std::string> names = {};  // without a link: the chips these match; none: every chip found
    std::optional<int32_t> base = std::nullopt;  // the host's base address for the search, when given
};

// Throws a usage Failure, worded for the interface, for a request or variable that is
// malformed, contradicts itself or names an address no device may have.
LinkChoice choose_link(const LinkRequest& request, const Wording& wording);

// For a request that may mean several chips (`all`, several `chips`). Without any of them, the
// one chip choose_link() gives, except that with no link given at all (nor in the variables)
// `every_by_default` takes every chip found rather than the first.
ChipsChoice choose_chips(const LinkRequest& request, bool every_by_default, const Wording& wording);

// Whether a chip's name matches a name given (lower case, * and ? as in a shell).
bool name_matches(const std::string& given, const std::string& name);

// The host SMBus controller's base: the one given, else TMX7410_BASE, else none.
std::optional<int32_t> host_base(std::optional<uint32_t> given, const Wording& wording);

}  // namespace evalapp::chip
