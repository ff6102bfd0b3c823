/*
 * Turns a topology text of semicolon-separated entries ("port", "host", "i2c") into a Topology,
 * and writes a Topology back out as canonical text. parse_topology trims each entry, splits it
 * into tokens that keep double-quoted runs whole, and hands it to the parser for its kind. Each
 * parser reads the address token, then applies the option tokens through that kind's table of
 * OptionRule entries, where chip options attach to the most recent chip. It then sorts the chips
 * by address and rejects duplicates. Checks that span entries follow: repeated or overlapping
 * ports, repeated adapter numbers, and the host's reserved adapter number. Every problem throws
 * TopologyError naming the entry it came from.
 */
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

// The 8-bit default address shifted to its 7-bit form, which is the form host and adapter buses
// take.
constexpr uint8_t kHostChipDefault = tmx7410::kDefaultAddress >> 1;

// Entries and tokens are the user's text: shown escaped and cut.
using vela::text::quoted;

// Every message ends with the offending entry quoted, so a user with many entries can tell which
// one failed.
[[noreturn]] void fail(const std::string& problem, std::string_view entry) {
    throw TopologyError(problem + " in " + quoted(entry));
}

// All-blank text gives an empty view, which callers treat as "no entry"; otherwise leading and
// trailing blanks are cut, e.g. "  port 0x378 " gives "port 0x378".
std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// Empty parts are kept: "a;;b;" gives "a", "", "b", "". Empty text gives one empty part. The loop
// condition at <= size is what yields the final part after a trailing separator.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> parts;
    std::size_t at = 0;
    while (at <= text.size()) {
        // find_first_of returns npos on the last part; clamping to size makes that part run to the
        // end and moves at past size, which ends the loop.
        const std::size_t end = std::min(text.find_first_of(separators, at), text.size());
        parts.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return parts;
}

// Blanks separate tokens, except inside double quotes (name="CH341 I2C USB bus 003 device 005").
std::vector<std::string_view> tokens_of(std::string_view entry) {
    std::vector<std::string_view> tokens;
    std::size_t start = std::string_view::npos;
    bool quoted_part = false;
    // The index runs one past the end so that a token reaching the end of the entry is closed
    // without needing a trailing blank.
    for (std::size_t at = 0; at <= entry.size(); ++at) {
        const bool end = at == entry.size();
        // Quote characters only toggle the mode and stay in the token, so name="a b" is a single
        // token with its quotes.
        if (!end && entry[at] == '"') quoted_part = !quoted_part;
        const bool blank = end || (!quoted_part && std::string_view(" \t\r\n").find(entry[at]) != std::string_view::npos);
        if (blank && start != std::string_view::npos) {
            tokens.push_back(entry.substr(start, at - start));
            start = std::string_view::npos;
        } else if (!blank && start == std::string_view::npos) {
            start = at;
        }
    }
    // An odd number of quote characters leaves the mode on at the end.
    if (quoted_part) fail("unclosed quote", entry);
    return tokens;
}

// Numbers as C writes them: 0x hexadecimal, a leading 0 octal, otherwise decimal.
std::optional<uint64_t> parse_number(std::string_view text) {
    int base = 10;
    // A bare "0x" is too short for the hex branch and falls into the octal one, where "x" fails to
    // parse. A lone "0" stays decimal, and "010" reads as 8.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be digits. A failed parse leaves end at the start, so only empty text
    // could slip through, and it is checked explicitly.
    if (end != text.data() + text.size() || text.empty()) return std::nullopt;
    // An overlong number becomes UINT64_MAX, which every Range rejects, so the user sees "out of
    // range" instead of "bad number".
    if (error == std::errc::result_out_of_range) return UINT64_MAX;
    if (error != std::errc()) return std::nullopt;
    return value;
}

// Inclusive bounds; even demands a clear low bit; text is what the error message shows as the
// allowed range.
struct Range {
    uint64_t min, max;
    bool even;
    const char* text;
};

// The top is 0xFFFD so that a port's three I/O addresses, base to base+2, stay within 16 bits.
constexpr Range kPortBase{0, 0xFFFD, false, "0x0000-0xFFFD"};
constexpr Range kHostBase{0, 0xFFFF, false, "0x0000-0xFFFF"};
// Device addresses leave out the bus's reserved ones (general call, high-speed codes,
// ten-bit prefixes): 7-bit 0x08 to 0x77.
constexpr Range kAddress8{0x10, 0xEE, true, "even, 0x10-0xEE"};
// The same addresses as kAddress8 in 7-bit form: 0x08<<1 is 0x10 and 0x77<<1 is 0xEE.
constexpr Range kAddress7{0x08, 0x77, false, "0x08-0x77"};
constexpr Range kByte{0, 0xFF, false, "0x00-0xFF"};

// For example, "0x11" checked against kAddress8 parses but fails as odd, and "zz" fails as a bad
// number.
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
    // Zero-pads to the given width: hex(0x48, 2) gives "0x48" and hex(0x378, 4) gives "0x0378".
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

// Whether an option token may carry "=value": none forbids it, required demands it, optional
// accepts either.
enum class Value { none, optional, required };
// How often an option may be given: once in its entry, once for each chip (a chip's own
// options), or as often as wanted.
enum class Repeat { no, per_chip, yes };

template <class Spec>
struct OptionRule {
    std::string_view name;
    Value value;
    // apply runs only after apply_options has checked the value against value, so rules whose
    // value is required may dereference it without a check.
    void (*apply)(Spec& spec, std::optional<std::string_view> value, std::string_view entry);
    Repeat repeat = Repeat::no;
};

struct Option {
    std::string_view name;
    std::optional<std::string_view> value;
};

Option option_of(std::string_view token) {
    const auto equals = token.find('=');
    // Splits at the first '=': "a=b=c" gives value "b=c", "a=" gives an empty value, and "a" gives
    // none.
    if (equals == std::string_view::npos) return {token, std::nullopt};
    return {token.substr(0, equals), token.substr(equals + 1)};
}

bool contains(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

constexpr std::string_view kChip = "chip";

// A chip's own options follow it; those given before the first chip are that chip's, so the
// first chip is taken first.
std::vector<std::string_view> first_chip_first(std::span<const std::string_view> tokens) {
    std::vector<std::string_view> ordered(tokens.begin(), tokens.end());
    const auto chip = std::find_if(ordered.begin(), ordered.end(),
                                   [](std::string_view token) { return option_of(token).name == kChip; });
    // Moves only the first chip token to the front and keeps the rest in order: "rev=1 chip=0x90
    // silent=1-2" becomes "chip=0x90 rev=1 silent=1-2", so rev and silent land on that chip.
    if (chip != ordered.end()) std::rotate(ordered.begin(), chip, chip + 1);
    return ordered;
}

// Applies each option token through its rule, in order.
template <class Spec, std::size_t N>
void apply_options(Spec& spec, std::span<const std::string_view> tokens, const OptionRule<Spec> (&rules)[N],
                   std::string_view entry) {
    // given counts names once per entry; given_for_chip is emptied at each chip, so a per_chip
    // option such as rev may appear once for every chip.
    std::vector<std::string_view> given, given_for_chip;
    for (std::string_view token : first_chip_first(tokens)) {
        const Option option = option_of(token);
        const auto rule =
            std::find_if(std::begin(rules), std::end(rules),
                         [&](const OptionRule<Spec>& r) { return r.name == option.name; });
        if (rule == std::end(rules)) fail("unknown option " + quoted(token), entry);
        // The clear comes before the scope check, so the chip token itself and the options after
        // it start a fresh per-chip scope.
        if (option.name == kChip) given_for_chip.clear();
        std::vector<std::string_view>& scope = rule->repeat == Repeat::per_chip ? given_for_chip : given;
        // Rules marked Repeat::yes skip the repeat check entirely, whatever scope they record
        // into.
        if (contains(scope, option.name) && rule->repeat != Repeat::yes)
            fail("repeated option " + quoted(option.name), entry);
        if (rule->value == Value::none && option.value)
            fail("option " + quoted(option.name) + " takes no value", entry);
        if (rule->value == Value::required && !option.value)
            fail("option " + quoted(option.name) + " needs a value", entry);
        rule->apply(spec, option.value, entry);
        scope.push_back(option.name);
    }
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
    // With no dash there is nothing to split, so parsing an empty part raises the format message.
    if (dash == std::string_view::npos) seconds({});
    // "5-8.5" gives 5 to 8.5. A negative start such as "-1-2" splits into an empty first part and
    // fails.
    const Stretch stretch{seconds(text.substr(0, dash)), seconds(text.substr(dash + 1))};
    // Equal ends are refused as well, so a stretch always has positive length.
    if (stretch.to <= stretch.from) fail("silence " + quoted(text) + " ends before it begins", entry);
    return stretch;
}

// "1.5us": a number and its unit. A second at most: a bus that takes longer per transfer is
// not a bus, and a wait that long would look like a hang.
std::chrono::nanoseconds duration_of(std::string_view text, std::string_view entry) {
    struct Unit {
        std::string_view name;
        double nanoseconds;
    };
    // Units are tried in array order; with "s" first, "1.5us" would leave "1.5u" as the number and
    // be reported as a bad time.
    static constexpr Unit kUnits[] = {{"ns", 1.0}, {"us", 1e3}, {"ms", 1e6}, {"s", 1e9}};  // "s" last: it ends the others
    constexpr double kMost = 1e9;
    for (const Unit& unit : kUnits) {
        if (!text.ends_with(unit.name)) continue;
        const std::string_view number = text.substr(0, text.size() - unit.name.size());
        double value = -1.0;
        const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || error != std::errc() || end != number.data() + number.size() || !std::isfinite(value) ||
            value < 0)
            break;
        const double nanoseconds = std::round(value * unit.nanoseconds);
        // Values are rounded to whole nanoseconds: "1.5us" gives 1500. "0.4ns" rounds to 0 and
        // fails because it is not zero; "0ns" is accepted; "2s" exceeds the limit.
        if (nanoseconds > kMost || (value > 0 && nanoseconds < 1))
            fail("time " + quoted(text) + " out of range (0, or 1ns to 1s)", entry);
        return std::chrono::nanoseconds(int64_t(nanoseconds));
    }
    fail("bad time " + quoted(text) + " (a number and a unit: ns, us, ms or s, e.g. 1.5us)", entry);
}

template <class Spec>
constexpr OptionRule<Spec> time_option() {
    return {"time", Value::required, [](Spec& spec, std::optional<std::string_view> value, std::string_view entry) {
                spec.time = duration_of(*value, entry);
            }};
}

// The chip a chip's own option belongs to: the last one given before it.
ChipSpec& current_chip(std::vector<ChipSpec>& chips, std::string_view option, std::string_view entry) {
    // Because the first chip is applied first, this fails only when the entry has no chip at all,
    // e.g. "port 0x378 board rev=1".
    if (chips.empty()) fail(std::string(option) + " without chip", entry);
    return chips.back();
}

// Options every spec with chips has.
template <class Spec>
constexpr OptionRule<Spec> revision_option() {
    return {"rev", Value::required,
            [](Spec& spec, std::optional<std::string_view> value, std::string_view entry) {
                // The number is checked before the chip is looked up, so a bad revision is
                // reported even when no chip exists.
                const auto revision = uint8_t(number_in(*value, kByte, "revision", entry));
                current_chip(spec.chips, "rev", entry).revision = revision;
            },
            Repeat::per_chip};
}

template <class Spec>
constexpr OptionRule<Spec> silence_option() {
    return {"silent", Value::required,
            [](Spec& spec, std::optional<std::string_view> value, std::string_view entry) {
                const Stretch stretch = stretch_of(*value, entry);
                // Stretches are appended in the order given; overlapping ones are accepted.
                current_chip(spec.chips, "silent", entry).silences.push_back(stretch);
            },
            Repeat::yes};
}

// A chip and its address, in the form the bus gives it: 8-bit on a board's lines, 7-bit on a
// bus a controller drives.
template <class Spec, const Range& kRange, uint8_t kDefault>
constexpr OptionRule<Spec> chip_option() {
    return {kChip, Value::optional,
            [](Spec& spec, std::optional<std::string_view> value, std::string_view entry) {
                // A bare "chip" takes the kind's default address; the other ChipSpec fields keep
                // their defaults until later options set them.
                const auto address = value ? uint8_t(number_in(*value, kRange, "chip address", entry)) : kDefault;
                ChipSpec chip;
                chip.address = address;
                spec.chips.push_back(chip);
            },
            Repeat::yes};
}

// Several chips may share a bus, each at its own address; the records keep them in address
// order, so that texts naming them in another order describe one machine.
void order_chips(std::vector<ChipSpec>& chips, std::string_view entry) {
    // Sorting first brings equal addresses next to each other, so a single adjacent_find finds any
    // duplicate; e.g. chip=0x92 chip=0x90 is stored as 0x90, 0x92.
    std::stable_sort(chips.begin(), chips.end(),
                     [](const ChipSpec& a, const ChipSpec& b) { return a.address < b.address; });
    const auto twin = std::adjacent_find(chips.begin(), chips.end(),
                                         [](const ChipSpec& a, const ChipSpec& b) { return a.address == b.address; });
    if (twin != chips.end()) fail("two chips at " + hex(twin->address, 2), entry);
}

constexpr OptionRule<PortSpec> kPortOptions[] = {
    {"board", Value::optional,
     [](PortSpec& port, std::optional<std::string_view> value, std::string_view entry) {
         // A bare "board" means normal polarity.
         if (!value || *value == "normal") {
             port.board = Board::Polarity::normal;
         } else if (*value == "inverted") {
             port.board = Board::Polarity::inverted;
         } else {
             fail("unknown board polarity " + quoted(*value) + " (normal or inverted)", entry);
         }
     }},
    chip_option<PortSpec, kAddress8, tmx7410::kDefaultAddress>(),
    {"eeprom", Value::optional,
     [](PortSpec& port, std::optional<std::string_view> value, std::string_view entry) {
         // A bare "eeprom" takes the EEPROM's default 8-bit address.
         port.eeprom = value ? uint8_t(number_in(*value, kAddress8, "eeprom address", entry))
                             : SerialEeprom::kDefaultAddress;
     }},
    revision_option<PortSpec>(),
    {"busy", Value::none,
     [](PortSpec& port, std::optional<std::string_view>, std::string_view) { port.busy = true; }},
    silence_option<PortSpec>(),
    time_option<PortSpec>(),
};

// Host and adapter chips use 7-bit addresses; only ports know board, eeprom and busy.
constexpr OptionRule<HostSpec> kHostOptions[] = {chip_option<HostSpec, kAddress7, kHostChipDefault>(),
                                                 revision_option<HostSpec>(), silence_option<HostSpec>(),
                                                 time_option<HostSpec>()};

// An adapter's name as the kernel would give it: printable, shorter than its 48-byte field.
std::string adapter_name(std::string_view text, std::string_view entry) {
    // One pair of surrounding quotes, as tokens_of keeps them, is removed; any quote left inside
    // counts as unprintable and fails.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') text = text.substr(1, text.size() - 2);
    const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F && c != '"'; });
    if (text.empty() || text.size() > 47 || !printable)
        fail("bad adapter name " + quoted(text) + " (1 to 47 printable characters)", entry);
    return std::string(text);
}

// Nothing here requires name or kind to be given; an adapter entry without them keeps
// AdapterSpec's own values.
constexpr OptionRule<AdapterSpec> kAdapterOptions[] = {
    chip_option<AdapterSpec, kAddress7, kHostChipDefault>(),
    revision_option<AdapterSpec>(),
    silence_option<AdapterSpec>(),
    time_option<AdapterSpec>(),
    {"name", Value::required,
     [](AdapterSpec& adapter, std::optional<std::string_view> value, std::string_view entry) {
         adapter.name = adapter_name(*value, entry);
     }},
    {"kind", Value::required,
     [](AdapterSpec& adapter, std::optional<std::string_view> value, std::string_view entry) {
         if (*value == "usb") adapter.kind = I2cAdapter::Kind::usb;
         else if (*value == "other") adapter.kind = I2cAdapter::Kind::other;
         else fail("unknown adapter kind " + quoted(*value) + " (usb or other)", entry);
     }},
};

std::string_view address_token(std::span<const std::string_view> tokens, std::string_view entry) {
    // An entry holding only its kind word has no address.
    if (tokens.size() < 2) fail("missing address", entry);
    return tokens[1];
}

PortSpec parse_port(std::span<const std::string_view> tokens, std::string_view entry) {
    PortSpec port;
    port.base = uint16_t(number_in(address_token(tokens, entry), kPortBase, "port address", entry));
    apply_options(port, tokens.subspan(2), kPortOptions, entry);
    // Chips and an EEPROM sit on a board's lines, so they need a board option; the check runs
    // after all options, so their order within the entry does not matter.
    if (!port.chips.empty() && !port.board) fail("chip without board", entry);
    if (port.eeprom && !port.board) fail("eeprom without board", entry);
    order_chips(port.chips, entry);
    for (const ChipSpec& chip : port.chips)
        if (port.eeprom && chip.address == *port.eeprom) fail("chip and eeprom both at " + hex(chip.address, 2), entry);
    return port;
}

HostSpec parse_host(std::span<const std::string_view> tokens, std::string_view entry) {
    HostSpec host;
    // The range already confines the value to 0 to 0xFFFF, so the int32_t holds it exactly.
    host.base = int32_t(number_in(address_token(tokens, entry), kHostBase, "host address", entry));
    apply_options(host, tokens.subspan(2), kHostOptions, entry);
    order_chips(host.chips, entry);
    return host;
}

constexpr Range kAdapterNumber{0, 1023, false, "0-1023"};

AdapterSpec parse_adapter(std::span<const std::string_view> tokens, std::string_view entry) {
    AdapterSpec adapter;
    adapter.number = int(number_in(address_token(tokens, entry), kAdapterNumber, "adapter number", entry));
    apply_options(adapter, tokens.subspan(2), kAdapterOptions, entry);
    order_chips(adapter.chips, entry);
    return adapter;
}

// Numbers are the kernel's i2c-N: one adapter each, the host SMBus's included.
void add_adapter(Topology& topology, AdapterSpec adapter, std::string_view entry) {
    // Adapter numbers are compared across entries, so one number used in two entries fails on the
    // later one.
    for (const AdapterSpec& other : topology.adapters)
        if (other.number == adapter.number) fail("i2c " + std::to_string(adapter.number) + " repeated", entry);
    topology.adapters.push_back(std::move(adapter));
}

void keep_host_number_free(const Topology& topology) {
    // This runs once all entries are read, so the host entry may come before or after the i2c
    // entries.
    if (!topology.host) return;
    for (const AdapterSpec& adapter : topology.adapters)
        if (adapter.number == kHostAdapterNumber)
            throw TopologyError("i2c " + std::to_string(kHostAdapterNumber) +
                                " is the host SMBus's number; give the adapter another");
}

// A port's registers take three I/O addresses; no two ports may share one.
void add_port(Topology& topology, const PortSpec& port, std::string_view entry) {
    for (const PortSpec& other : topology.ports) {
        if (other.base == port.base) fail("port " + hex(port.base, 3) + " repeated", entry);
        // Each port spans base to base+2, so bases closer than 3 share an address: 0x378 and 0x37A
        // overlap, while 0x378 and 0x37B do not.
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
        // After trimming, the entry starts with a character that is not blank, so tokens[0] always
        // exists.
        const auto tokens = tokens_of(entry);
        if (tokens[0] == "port") {
            add_port(topology, parse_port(tokens, entry), entry);
        } else if (tokens[0] == "host") {
            if (topology.host) fail("second host", entry);
            topology.host = parse_host(tokens, entry);
        } else if (tokens[0] == "i2c") {
            add_adapter(topology, parse_adapter(tokens, entry), entry);
        } else {
            fail("unknown entry kind " + quoted(tokens[0]) + " (port, host or i2c)", entry);
        }
    }
    // An empty or all-blank text gives an empty Topology without error.
    keep_host_number_free(topology);
    return topology;
}

namespace {

std::string silences_text(const std::vector<Stretch>& silences) {
    std::string text;
    for (const Stretch& s : silences) {
        char stretch[64];
        // %.17g writes enough digits that reading the text back gives the same double.
        std::snprintf(stretch, sizeof stretch, " silent=%.17g-%.17g", s.from, s.to);
        text += stretch;
    }
    return text;
}

std::string chips_text(const std::vector<ChipSpec>& chips) {
    std::string text;
    for (const ChipSpec& chip : chips)
        text += " chip=" + hex(chip.address, 2) + " rev=" + hex(chip.revision, 2) + silences_text(chip.silences);
    return text;
}

}  // namespace

std::string canonical_text(const Topology& topology) {
    std::string text;
    // Ports come first, then the host, then adapters, with each group in its stored order. Chips
    // are already sorted, so texts that differ only in their order of chips give the same output.
    for (const PortSpec& port : topology.ports) {
        text += "port " + hex(port.base, 4);
        if (port.board) text += port.board == Board::Polarity::normal ? " board=normal" : " board=inverted";
        text += chips_text(port.chips);
        if (port.eeprom) text += " eeprom=" + hex(*port.eeprom, 2);
        if (port.busy) text += " busy";
        text += "; ";
    }
    if (const auto& host = topology.host)
        text += "host " + hex(uint32_t(host->base), 4) + chips_text(host->chips) + "; ";
    for (const AdapterSpec& adapter : topology.adapters) {
        // The name is written inside quotes; adapter_name refuses quotes inside names, so the
        // result tokenizes again as one name token.
        text += "i2c " + std::to_string(adapter.number) + " name=\"" + adapter.name + "\" kind=" +
                (adapter.kind == I2cAdapter::Kind::usb ? "usb" : "other") +
                chips_text(adapter.chips) + "; ";
    }
    return text;
}

}  // namespace sim
