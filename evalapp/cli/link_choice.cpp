/*
 * Decides which chip link a verb uses, from command-line options and TMX7410_* environment
 * variables. link_choice takes the medium from the command line first, and calls from_environment
 * only when none is named, so a command-line medium sets every link variable aside. Polarity, the
 * 7-bit address and the host base are then checked against the chosen medium. Every contradiction
 * or malformed number ends in a usage Failure through usage_error.
 */
#include "cli/link_choice.h"

#include <cstdlib>
#include <string>

#include "cli/failure.h"
#include "cli/numbers.h"
#include "vela/kernel/settings.h"

namespace evalapp::cli {

namespace {

// This bound keeps a port or base within the 16 bits of the uint16_t that choice.port is stored
// in.
constexpr uint32_t kMaxIoAddress = 0xFFFF;

// An unset variable gives nullopt, and a set but empty one gives an empty string; for TMX7410_BUS
// and TMX7410_SMBUS the callers treat the two alike.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

uint32_t variable_hex(const char* name, const std::string& text, uint32_t max) {
    if (const auto value = parse_hex(text, max)) return *value;
    usage_error(std::string(name) + ": " + vela::settings::quoted(text) + " is not a hexadecimal number from 0x0 to " +
                hex(max, 1));
}

// An unset variable, an empty one or "0" means false, and "1" means true. Any other text, such as
// "yes", is a usage error.
bool variable_flag(const char* name) {
    const auto text = variable(name);
    if (!text || *text == "0" || text->empty()) return false;
    if (*text == "1") return true;
    usage_error(std::string(name) + ": " + vela::settings::quoted(*text) + " is neither 0 nor 1");
}

// An SMBus address a device may have: 0x08 to 0x77.
uint8_t chip_address(const Arguments& arguments) {
    std::optional<uint32_t> address;
    if (const auto text = arguments.value("--address"))
        address = hex_argument(*text, 0x7F, "--address");
    else if (const auto env = variable("TMX7410_ADDRESS"))
        address = variable_hex("TMX7410_ADDRESS", *env, 0x7F);
    // With neither --address nor TMX7410_ADDRESS, 0x2E is used. For example, --address 0x50 passes
    // both checks, while 0x05 parses within 0x7F but is refused as reserved.
    if (!address) return kChipAddress7;
    if (*address < 0x08 || *address > 0x77)
        usage_error("device address " + hex(*address) + " is reserved; give the 7-bit address, 0x08 to 0x77 (the TMX7410: 0x2E)");
    return uint8_t(*address);
}

LinkChoice from_command_line(const Arguments& arguments) {
    LinkChoice choice;
    // Two or more of the three medium options together are refused before any of them is parsed.
    // For example, --port 378 --smbus counts 1 + 1 = 2.
    if (int(arguments.has("--port")) + int(arguments.has("--smbus")) + int(arguments.has("--bus")) > 1)
        usage_error("choose one medium: --port, --smbus or --bus");
    if (const auto port = arguments.value("--port")) {
        choice.medium = LinkChoice::Medium::parallel_port;
        choice.port = uint16_t(hex_argument(*port, kMaxIoAddress, "--port"));
    } else if (arguments.has("--smbus")) {
        choice.medium = LinkChoice::Medium::smbus;
    } else if (const auto bus = arguments.value("--bus")) {
        // A --bus with an empty value is refused here, whereas an empty TMX7410_BUS is treated as
        // no bus.
        if (bus->empty()) usage_error("--bus needs an adapter: its number (7), /dev/i2c-7 or its name (tmx7410 buses)");
        choice.medium = LinkChoice::Medium::adapter;
        choice.bus = *bus;
    }
    return choice;
}

LinkChoice from_environment() {
    LinkChoice choice;
    const auto port = variable("TMX7410_PORT");
    const bool smbus = variable_flag("TMX7410_SMBUS");
    const auto bus = variable("TMX7410_BUS");
    // These variables are checked against each other only when the command line named no medium,
    // since link_choice calls from_environment only then.
    if (port && smbus) usage_error("TMX7410_PORT and TMX7410_SMBUS=1 name two media; unset one");
    if (bus && !bus->empty() && (port || smbus))
        usage_error(std::string("TMX7410_BUS and ") + (port ? "TMX7410_PORT" : "TMX7410_SMBUS=1") +
                    " name two media; unset one");
    if (port) {
        choice.medium = LinkChoice::Medium::parallel_port;
        choice.port = uint16_t(variable_hex("TMX7410_PORT", *port, kMaxIoAddress));
        // TMX7410_INVERTED is read only together with a port; with any other medium it is ignored.
        // By contrast, link_choice refuses --inverted without a port.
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

std::optional<int32_t> base_choice(const Arguments& arguments) {
    if (const auto text = arguments.value("--base")) return int32_t(hex_argument(*text, kMaxIoAddress, "--base"));
    if (const auto env = variable("TMX7410_BASE")) return int32_t(variable_hex("TMX7410_BASE", *env, kMaxIoAddress));
    return std::nullopt;
}

LinkChoice link_choice(const Arguments& arguments) {
    if (arguments.has("--inverted") && arguments.has("--normal")) usage_error("choose one polarity: --inverted or --normal");
    LinkChoice choice = from_command_line(arguments);
    if (choice.medium == LinkChoice::Medium::first_found) choice = from_environment();
    if (arguments.has("--inverted") || arguments.has("--normal")) {
        // The polarity options apply whether the port came from --port or from TMX7410_PORT; when
        // given, they override TMX7410_INVERTED.
        if (choice.medium != LinkChoice::Medium::parallel_port)
            usage_error("--inverted and --normal are the polarity of a board: give --port too");
        choice.inverted = arguments.has("--inverted");
    }
    choice.address7 = chip_address(arguments);
    // The search with no named medium looks only at 0x2E, so any other address needs --port,
    // --smbus or --bus.
    if (choice.medium == LinkChoice::Medium::first_found && choice.address7 != kChipAddress7)
        usage_error("the search looks for the TMX7410 at 0x2E only; give --port, --smbus or --bus with --address");
    // A base address only matters for the host SMBus, which the search may also pick. For a
    // parallel port or an adapter, --base is refused, but TMX7410_BASE is simply left unread.
    const bool host_may_be_used = choice.medium == LinkChoice::Medium::smbus || choice.medium == LinkChoice::Medium::first_found;
    if (host_may_be_used) choice.base = base_choice(arguments);
    else if (arguments.has("--base"))
        usage_error("--base is the host SMBus's base address, not a board's or an adapter's: drop it or give --smbus");
    return choice;
}

}  // namespace evalapp::cli
