#include "chip/link_choice.h"

#include <cstdlib>

#include "chip/failure.h"
#include "chip/numbers.h"
#include "vela/text/quoted.h"

namespace evalapp::chip {

namespace {

constexpr uint32_t kMaxIoAddress = 0xFFFF;

std::string text(std::string_view words) { return std::string(words); }

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

uint32_t variable_hex(const char* name, const std::string& value, uint32_t max) {
    if (const auto number = parse_hex(value, max)) return *number;
    usage_error(std::string(name) + ": " + vela::text::quoted(value) + " is not a hexadecimal number from 0x0 to " +
                hex(max, 1));
}

bool variable_flag(const char* name) {
    const auto value = variable(name);
    if (!value || *value == "0" || value->empty()) return false;
    if (*value == "1") return true;
    usage_error(std::string(name) + ": " + vela::text::quoted(*value) + " is neither 0 nor 1");
}

uint16_t io_address(uint32_t address, std::string_view setting) {
    if (address > kMaxIoAddress)
        usage_error(text(setting) + " " + hex(address, 1) + " is not an I/O address: give 0x0 to " + hex(kMaxIoAddress, 1));
    return uint16_t(address);
}

// An SMBus address a device may have: 0x08 to 0x77.
uint8_t chip_address(std::optional<uint32_t> given) {
    if (!given)
        if (const auto env = variable("TMX7410_ADDRESS")) given = variable_hex("TMX7410_ADDRESS", *env, 0x7F);
    if (!given) return kChipAddress7;
    if (*given < 0x08 || *given > 0x77)
        usage_error("device address " + hex(*given) +
                    " is reserved; give the 7-bit address, 0x08 to 0x77 (the TMX7410: 0x2E)");
    return uint8_t(*given);
}

LinkChoice from_request(const LinkRequest& request, const Wording& w) {
    LinkChoice choice;
    if (int(request.port.has_value()) + int(request.smbus) + int(request.bus.has_value()) > 1)
        usage_error("choose one medium: " + text(w.port) + ", " + text(w.smbus) + " or " + text(w.bus));
    if (request.port) {
        choice.medium = LinkChoice::Medium::parallel_port;
        choice.port = io_address(*request.port, w.port);
    } else if (request.smbus) {
        choice.medium = LinkChoice::Medium::smbus;
    } else if (request.bus) {
        if (request.bus->empty())
            usage_error(text(w.bus) + " needs an adapter: its number (7), /dev/i2c-7 or its name" +
                        (w.buses.empty() ? "" : " (" + text(w.buses) + ")"));
        choice.medium = LinkChoice::Medium::adapter;
        choice.bus = *request.bus;
    }
    return choice;
}

LinkChoice from_environment() {
    LinkChoice choice;
    const auto port = variable("TMX7410_PORT");
    const bool smbus = variable_flag("TMX7410_SMBUS");
    const auto bus = variable("TMX7410_BUS");
    if (port && smbus) usage_error("TMX7410_PORT and TMX7410_SMBUS=1 name two media; unset one");
    if (bus && !bus->empty() && (port || smbus))
        usage_error(std::string("TMX7410_BUS and ") + (port ? "TMX7410_PORT" : "TMX7410_SMBUS=1") +
                    " name two media; unset one");
    if (port) {
        choice.medium = LinkChoice::Medium::parallel_port;
        choice.port = uint16_t(variable_hex("TMX7410_PORT", *port, kMaxIoAddress));
        choice.inverted = variable_flag("TMX7410_INVERTED");
    } else if (smbus) {
        choice.medium = LinkChoice::Medium::smbus;
    } else if (bus && !bus->empty()) {
        choice.medium = LinkChoice::Medium::adapter;
        choice.bus = *bus;
    }
    return choice;
}

}  // namespace

std::optional<int32_t> host_base(std::optional<uint32_t> given, const Wording& wording) {
    if (given) return int32_t(io_address(*given, wording.base));
    if (const auto env = variable("TMX7410_BASE")) return int32_t(variable_hex("TMX7410_BASE", *env, kMaxIoAddress));
    return std::nullopt;
}

LinkChoice choose_link(const LinkRequest& request, const Wording& w) {
    LinkChoice choice = from_request(request, w);
    if (choice.medium == LinkChoice::Medium::first_found) choice = from_environment();
    if (request.inverted) {
        if (choice.medium != LinkChoice::Medium::parallel_port)
            usage_error(text(w.polarity) + " the polarity of a board: give " + text(w.port) + " too");
        choice.inverted = *request.inverted;
    }
    choice.address7 = chip_address(request.address7);
    if (choice.medium == LinkChoice::Medium::first_found && choice.address7 != kChipAddress7)
        usage_error("the search looks for the TMX7410 at 0x2E only; give " + text(w.port) + ", " + text(w.smbus) +
                    " or " + text(w.bus) + " with " + text(w.address));
    const bool host_may_be_used =
        choice.medium == LinkChoice::Medium::smbus || choice.medium == LinkChoice::Medium::first_found;
    if (host_may_be_used) choice.base = host_base(request.base, w);
    else if (request.base)
        usage_error(text(w.base) + " is the host SMBus's base address, not a board's or an adapter's: drop it or give " +
                    text(w.smbus));
    return choice;
}

}  // namespace evalapp::chip
