/*
 * Turns what a user asked for into the chip or chips to talk to, raising usage Failures worded for
 * the asking interface. choose_link() takes a name first; otherwise it takes the medium from the
 * request, and only when the request names none does it read the TMX7410_* variables. It then
 * applies the polarity, the address (default 0x2E) and the host base, each checked against the
 * medium chosen. choose_chips() adds `all` and several names, which refuse every link option
 * beside them. name_matches() compares names shell-style.
 */
#include "chip/link_choice.h"

#include <fnmatch.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "chip/failure.h"
#include "chip/numbers.h"
#include "vela/text/quoted.h"

namespace evalapp::chip {

namespace {

// The largest I/O address, used for parallel ports and the host base.
constexpr uint32_t kMaxIoAddress = 0xFFFF;

std::string text(std::string_view words) { return std::string(words); }

std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// Values over `max` are refused with the same message as text that is not hex.
uint32_t variable_hex(const char* name, const std::string& value, uint32_t max) {
    if (const auto number = parse_hex(value, max)) return *number;
    usage_error(std::string(name) + ": " + vela::text::quoted(value) + " is not a hexadecimal number from 0x0 to " +
                hex(max, 1));
}

bool variable_flag(const char* name) {
    const auto value = variable(name);
    // Unset, empty and "0" all mean off; "1" means on. Any other text, such as "yes", is an error
    // rather than off.
    if (!value || *value == "0" || value->empty()) return false;
    if (*value == "1") return true;
    usage_error(std::string(name) + ": " + vela::text::quoted(*value) + " is neither 0 nor 1");
}

// Narrowed to 16 bits only after the check, so 0x10000 is refused instead of becoming 0.
uint16_t io_address(uint32_t address, std::string_view setting) {
    if (address > kMaxIoAddress)
        usage_error(text(setting) + " " + hex(address, 1) + " is not an I/O address: give 0x0 to " + hex(kMaxIoAddress, 1));
    return uint16_t(address);
}

// An SMBus address a device may have: 0x08 to 0x77. None when neither given nor in the variable.
std::optional<uint8_t> chip_address(std::optional<uint32_t> given) {
    // The variable is read only when the request gave no address.
    if (!given)
        if (const auto env = variable("TMX7410_ADDRESS")) given = variable_hex("TMX7410_ADDRESS", *env, 0x7F);
    if (!given) return std::nullopt;
    if (*given < 0x08 || *given > 0x77)
        usage_error("device address " + hex(*given) +
                    " is reserved; give the 7-bit address, 0x08 to 0x77 (the TMX7410: 0x2E)");
    return uint8_t(*given);
}

// "0x2C, 0x2D, 0x2E, 0x2F"
std::string searched_addresses() {
    // Copied and sorted so the message lists 0x2C first, though the search order starts at 0x2E.
    std::array<uint8_t, kChipAddresses7.size()> sorted = kChipAddresses7;
    std::sort(sorted.begin(), sorted.end());
    std::string list;
    for (const uint8_t address : sorted) list += (list.empty() ? "" : ", ") + hex(address);
    return list;
}

// A chip's name as given, in lower case: letters, digits, '-' and the wildcards * and ?.
std::string chip_pattern(const std::string& given, const Wording& w) {
    // Lower-cased first, so "TMX7410-I2C-7-2E" matches the lower-case names chips have.
    std::string name;
    for (const char c : given) name += char(std::tolower(static_cast<unsigned char>(c)));
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '*' || c == '?';
    });
    // An empty name, or one with '_', '.' or a space, is refused.
    if (!plain)
        usage_error(text(w.chip) + " " + vela::text::quoted(given) + " is no chip's name such as tmx7410-i2c-7-2e (" +
                    text(w.names) + " gives them; * stands for any part: tmx7410-i2c-7-*)");
    return name;
}

// A name says where the chip is; a medium, polarity or address beside it would say it twice.
void refuse_link_beside(const LinkRequest& request, std::string_view what, const Wording& w) {
    // Every conflicting option is gathered so one message names them all. The base is not among
    // them, since the search still uses it.
    std::string given;
    const auto add = [&](bool present, std::string_view option) {
        if (present) given += (given.empty() ? "" : ", ") + text(option);
    };
    add(request.port.has_value(), w.port);
    add(request.smbus, w.smbus);
    add(request.bus.has_value(), w.bus);
    // A polarity is named by the value given: the inverted or the normal option.
    add(request.inverted.has_value(), request.inverted.value_or(false) ? w.inverted : w.normal);
    add(request.address7.has_value(), w.address);
    if (!given.empty())
        usage_error(text(what) + " chooses among the chips the search finds, by name: drop " + given);
}

LinkChoice named_chip(const LinkRequest& request, const Wording& w) {
    if (request.chips.size() > 1)
        usage_error(text(w.chip) + " given " + std::to_string(request.chips.size()) +
                    " times; this talks to one chip: give one");
    refuse_link_beside(request, w.chip, w);
    // front() is safe because choose_link() comes here only with a name; the second name and up
    // were refused above.
    return {.medium = LinkChoice::Medium::named, .base = host_base(request.base, w),
            .chip = chip_pattern(request.chips.front(), w)};
}

LinkChoice from_request(const LinkRequest& request, const Wording& w) {
    LinkChoice choice;
    // At most one medium may be given; the count adds each one present.
    if (int(request.port.has_value()) + int(request.smbus) + int(request.bus.has_value()) > 1)
        usage_error("choose one medium: " + text(w.port) + ", " + text(w.smbus) + " or " + text(w.bus));
    if (request.port) {
        choice.medium = LinkChoice::Medium::parallel_port;
        choice.port = io_address(*request.port, w.port);
    } else if (request.smbus) {
        choice.medium = LinkChoice::Medium::smbus;
    } else if (request.bus) {
        // An empty bus option names no adapter and is refused rather than read as "none".
        if (request.bus->empty())
            usage_error(text(w.bus) + " needs an adapter: its number (7), /dev/i2c-7 or its name" +
                        (w.buses.empty() ? "" : " (" + text(w.buses) + ")"));
        choice.medium = LinkChoice::Medium::adapter;
        choice.bus = *request.bus;
    }
    // With no medium given, the choice stays first_found, which tells choose_link() to read the
    // variables.
    return choice;
}

LinkChoice from_environment() {
    LinkChoice choice;
    const auto port = variable("TMX7410_PORT");
    const bool smbus = variable_flag("TMX7410_SMBUS");
    const auto bus = variable("TMX7410_BUS");
    // An empty TMX7410_BUS counts as unset, but an empty TMX7410_PORT still counts as a port.
    if (port && smbus) usage_error("TMX7410_PORT and TMX7410_SMBUS=1 name two media; unset one");
    if (bus && !bus->empty() && (port || smbus))
        usage_error(std::string("TMX7410_BUS and ") + (port ? "TMX7410_PORT" : "TMX7410_SMBUS=1") +
                    " name two media; unset one");
    if (port) {
        choice.medium = LinkChoice::Medium::parallel_port;
        choice.port = uint16_t(variable_hex("TMX7410_PORT", *port, kMaxIoAddress));
        // TMX7410_INVERTED is read only together with TMX7410_PORT.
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
    // A given base must be an I/O address; the variable's value is limited to the same 0xFFFF, so
    // the int32_t is always exact.
    if (given) return int32_t(io_address(*given, wording.base));
    if (const auto env = variable("TMX7410_BASE")) return int32_t(variable_hex("TMX7410_BASE", *env, kMaxIoAddress));
    return std::nullopt;
}

LinkChoice choose_link(const LinkRequest& request, const Wording& w) {
    if (request.all)
        usage_error(text(w.all) + " means every chip found, and this talks to one: name it with " + text(w.chip));
    if (!request.chips.empty()) return named_chip(request, w);
    LinkChoice choice = from_request(request, w);
    // The variables are consulted only when the request named no medium.
    if (choice.medium == LinkChoice::Medium::first_found) choice = from_environment();
    if (request.inverted) {
        // The medium may also come from TMX7410_PORT, so a polarity given alone is accepted when
        // that variable is set. It overrides TMX7410_INVERTED.
        if (choice.medium != LinkChoice::Medium::parallel_port)
            usage_error(text(w.polarity) + " the polarity of a board: give " + text(w.port) + " too");
        choice.inverted = *request.inverted;
    }
    const std::optional<uint8_t> address = chip_address(request.address7);
    choice.address7 = address.value_or(kChipAddress7);
    // A search restricted to one address must use an address the search probes: 0x2D is accepted
    // and marked; 0x30 is refused.
    if (choice.medium == LinkChoice::Medium::first_found && address) {
        if (std::find(kChipAddresses7.begin(), kChipAddresses7.end(), *address) == kChipAddresses7.end())
            usage_error("the search looks at " + searched_addresses() + " only; give " + text(w.port) + ", " +
                        text(w.smbus) + " or " + text(w.bus) + " with " + text(w.address));
        choice.address_named = true;
    }
    const bool host_may_be_used =
        choice.medium == LinkChoice::Medium::smbus || choice.medium == LinkChoice::Medium::first_found;
    // Only here is TMX7410_BASE read. For a board or adapter a given base is refused, while the
    // variable is left unread.
    if (host_may_be_used) choice.base = host_base(request.base, w);
    else if (request.base)
        usage_error(text(w.base) + " is the host SMBus's base address, not a board's or an adapter's: drop it or give " +
                    text(w.smbus));
    return choice;
}

ChipsChoice choose_chips(const LinkRequest& request, bool every_by_default, const Wording& w) {
    if (request.all && !request.chips.empty())
        usage_error(text(w.all) + " takes every chip found, " + text(w.chip) + " the chips named: choose one");
    if (!request.all && request.chips.empty()) {
        LinkChoice one = choose_link(request, w);
        const bool no_link = one.medium == LinkChoice::Medium::first_found && !one.address_named;
        // No medium and no address, in the request or the variables: with every_by_default this
        // returns no link and no names, that is every chip found, keeping the base for the search.
        if (every_by_default && no_link) return {.base = one.base};
        return {.link = std::move(one)};
    }
    refuse_link_beside(request, request.all ? w.all : w.chip, w);
    ChipsChoice choice{.base = host_base(request.base, w)};
    // With `all` the list stays empty, which means every chip found.
    for (const std::string& name : request.chips) choice.names.push_back(chip_pattern(name, w));
    return choice;
}

bool name_matches(const std::string& given, const std::string& name) {
    // Flags 0: '*' also spans '-', so "tmx7410-*-2e" matches names on any medium.
    return ::fnmatch(given.c_str(), name.c_str(), 0) == 0;
}

}  // namespace evalapp::chip
