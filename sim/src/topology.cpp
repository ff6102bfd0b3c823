#include "sim/topology.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "sim/eeprom.h"
#include "vela/text/quoted.h"

namespace sim {
namespace {

constexpr uint8_t kHostChipDefault = tmx7410::kDefaultAddress >> 1;

// Entries and tokens are the user's text: shown escaped and cut.
using vela::text::quoted;

[[noreturn]] void fail(const std::string& problem, std::string_view entry) {
    throw TopologyError(problem + " in " + quoted(entry));
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

std::vector<std::string_view> tokens_of(std::string_view entry) {
    std::vector<std::string_view> tokens;
    for (std::string_view part : split(entry, " \t\r\n"))
        if (!part.empty()) tokens.push_back(part);
    return tokens;
}

// Numbers as C writes them: 0x hexadecimal, a leading 0 octal, otherwise decimal.
std::optional<uint64_t> parse_number(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (end != text.data() + text.size() || text.empty()) return std::nullopt;
    if (error == std::errc::result_out_of_range) return UINT64_MAX;
    if (error != std::errc()) return std::nullopt;
    return value;
}

struct Range {
    uint64_t min, max;
    bool even;
    const char* text;
};

constexpr Range kPortBase{0, 0xFFFD, false, "0x0000-0xFFFD"};
constexpr Range kHostBase{0, 0xFFFF, false, "0x0000-0xFFFF"};
// Device addresses leave out the bus's reserved ones (general call, high-speed codes,
// ten-bit prefixes): 7-bit 0x08 to 0x77.
constexpr Range kAddress8{0x10, 0xEE, true, "even, 0x10-0xEE"};
constexpr Range kAddress7{0x08, 0x77, false, "0x08-0x77"};
constexpr Range kByte{0, 0xFF, false, "0x00-0xFF"};

uint64_t number_in(std::string_view text, const Range& range, std::string_view what,
                   std::string_view entry) {
    const auto value = parse_number(text);
    if (!value) fail("bad number " + quoted(text), entry);
    if (*value < range.min || *value > range.max || (range.even && (*value & 1)))
        fail(std::string(what) + " " + std::string(text) + " out of range (" + range.text + ")",
             entry);
    return *value;
}

std::string hex(unsigned value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

enum class Value { none, optional, required };

template <class Spec>
struct OptionRule {
    std::string_view name;
    Value value;
    void (*apply)(Spec& spec, std::optional<std::string_view> value, std::string_view entry);
    bool repeatable = false;
};

struct Option {
    std::string_view name;
    std::optional<std::string_view> value;
};

Option option_of(std::string_view token) {
    const auto equals = token.find('=');
    if (equals == std::string_view::npos) return {token, std::nullopt};
    return {token.substr(0, equals), token.substr(equals + 1)};
}

bool contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Applies each option token through its rule; returns the names given.
template <class Spec, std::size_t N>
std::vector<std::string_view> apply_options(Spec& spec, std::span<const std::string_view> tokens,
                                            const OptionRule<Spec> (&rules)[N],
                                            std::string_view entry) {
    std::vector<std::string_view> given;
    for (std::string_view token : tokens) {
        const Option option = option_of(token);
        const auto rule =
            std::find_if(std::begin(rules), std::end(rules),
                         [&](const OptionRule<Spec>& r) { return r.name == option.name; });
        if (rule == std::end(rules)) fail("unknown option " + quoted(token), entry);
        if (contains(given, option.name) && !rule->repeatable)
            fail("repeated option " + quoted(option.name), entry);
        if (rule->value == Value::none && option.value)
            fail("option " + quoted(option.name) + " takes no value", entry);
        if (rule->value == Value::required && !option.value)
            fail("option " + quoted(option.name) + " needs a value", entry);
        rule->apply(spec, option.value, entry);
        given.push_back(option.name);
    }
    return given;
}

// "FROM-TO": seconds since the process started, FROM before TO.
Stretch stretch_of(std::string_view text, std::string_view entry) {
    const auto dash = text.find('-');
    const auto seconds = [&](std::string_view part) {
        double value = -1.0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (part.empty() || error != std::errc() || end != part.data() + part.size() || !std::isfinite(value) ||
            value < 0)
            fail("bad silence " + quoted(text) + " (FROM-TO, seconds since the start, e.g. 5-8.5)", entry);
        return value;
    };
    if (dash == std::string_view::npos) seconds({});
    const Stretch stretch{seconds(text.substr(0, dash)), seconds(text.substr(dash + 1))};
    if (stretch.to <= stretch.from) fail("silence " + quoted(text) + " ends before it begins", entry);
    return stretch;
}

uint8_t address_or(std::optional<std::string_view> value, const Range& range, uint8_t fallback,
                   std::string_view what, std::string_view entry) {
    return value ? uint8_t(number_in(*value, range, what, entry)) : fallback;
}

constexpr OptionRule<PortSpec> kPortOptions[] = {
    {"board", Value::optional,
     [](PortSpec& port, std::optional<std::string_view> value, std::string_view entry) {
         if (!value || *value == "normal") {
             port.board = Board::Polarity::normal;
         } else if (*value == "inverted") {
             port.board = Board::Polarity::inverted;
         } else {
             fail("unknown board polarity " + quoted(*value) + " (normal or inverted)", entry);
         }
     }},
    {"chip", Value::optional,
     [](PortSpec& port, std::optional<std::string_view> value, std::string_view entry) {
         port.chip = address_or(value, kAddress8, tmx7410::kDefaultAddress, "chip address", entry);
     }},
    {"eeprom", Value::optional,
     [](PortSpec& port, std::optional<std::string_view> value, std::string_view entry) {
         port.eeprom =
             address_or(value, kAddress8, SerialEeprom::kDefaultAddress, "eeprom address", entry);
     }},
    {"rev", Value::required,
     [](PortSpec& port, std::optional<std::string_view> value, std::string_view entry) {
         port.revision = uint8_t(number_in(*value, kByte, "revision", entry));
     }},
    {"busy", Value::none,
     [](PortSpec& port, std::optional<std::string_view>, std::string_view) { port.busy = true; }},
    {"silent", Value::required,
     [](PortSpec& port, std::optional<std::string_view> value, std::string_view entry) {
         port.silences.push_back(stretch_of(*value, entry));
     },
     true},
};

constexpr OptionRule<HostSpec> kHostOptions[] = {
    {"chip", Value::optional,
     [](HostSpec& host, std::optional<std::string_view> value, std::string_view entry) {
         host.chip = address_or(value, kAddress7, kHostChipDefault, "chip address", entry);
     }},
    {"rev", Value::required,
     [](HostSpec& host, std::optional<std::string_view> value, std::string_view entry) {
         host.revision = uint8_t(number_in(*value, kByte, "revision", entry));
     }},
    {"silent", Value::required,
     [](HostSpec& host, std::optional<std::string_view> value, std::string_view entry) {
         host.silences.push_back(stretch_of(*value, entry));
     },
     true},
};

std::string_view address_token(std::span<const std::string_view> tokens, std::string_view entry) {
    if (tokens.size() < 2) fail("missing address", entry);
    return tokens[1];
}

PortSpec parse_port(std::span<const std::string_view> tokens, std::string_view entry) {
    PortSpec port;
    port.base = uint16_t(number_in(address_token(tokens, entry), kPortBase, "port address", entry));
    const auto given = apply_options(port, tokens.subspan(2), kPortOptions, entry);
    if (port.chip && !port.board) fail("chip without board", entry);
    if (port.eeprom && !port.board) fail("eeprom without board", entry);
    if (contains(given, "rev") && !port.chip) fail("rev without chip", entry);
    if (contains(given, "silent") && !port.chip) fail("silent without chip", entry);
    if (port.chip && port.eeprom && *port.chip == *port.eeprom)
        fail("chip and eeprom both at " + hex(*port.chip, 2), entry);
    return port;
}

HostSpec parse_host(std::span<const std::string_view> tokens, std::string_view entry) {
    HostSpec host;
    host.base = int32_t(number_in(address_token(tokens, entry), kHostBase, "host address", entry));
    const auto given = apply_options(host, tokens.subspan(2), kHostOptions, entry);
    if (contains(given, "rev") && !host.chip) fail("rev without chip", entry);
    if (contains(given, "silent") && !host.chip) fail("silent without chip", entry);
    return host;
}

// A port's registers take three I/O addresses; no two ports may share one.
void add_port(Topology& topology, const PortSpec& port, std::string_view entry) {
    for (const PortSpec& other : topology.ports) {
        if (other.base == port.base) fail("port " + hex(port.base, 3) + " repeated", entry);
        const int distance = int(port.base) - int(other.base);
        if (distance > -3 && distance < 3)
            fail("port " + hex(port.base, 3) + " overlaps port " + hex(other.base, 3), entry);
    }
    topology.ports.push_back(port);
}

}  // namespace

Topology parse_topology(std::string_view text) {
    Topology topology;
    for (std::string_view part : split(text, ";")) {
        const std::string_view entry = trim(part);
        if (entry.empty()) continue;
        const auto tokens = tokens_of(entry);
        if (tokens[0] == "port") {
            add_port(topology, parse_port(tokens, entry), entry);
        } else if (tokens[0] == "host") {
            if (topology.host) fail("second host", entry);
            topology.host = parse_host(tokens, entry);
        } else {
            fail("unknown entry kind " + quoted(tokens[0]) + " (port or host)", entry);
        }
    }
    return topology;
}

}  // namespace sim
