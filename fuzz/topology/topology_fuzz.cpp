// The topology text behind VELA_VIRTUAL_BOARD. Any text is either refused with a TopologyError,
// by the parser and by the machine alike, or it builds a machine that is what its records say;
// and the records, written back as text, parse again to the same records.

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/board.h"
#include "sim/eeprom.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/port.h"
#include "sim/tmx7410.h"
#include "sim/topology.h"
#include "sim/world.h"

namespace {

// Set at the start of each input so that any failed expectation can print the exact text that
// caused it.
std::string_view g_text;

// Prints with %.*s and the stored size because the fuzz input is not NUL-terminated and may hold
// NUL bytes itself.
void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "topology: %s\n  text: '%.*s'\n", what, int(g_text.size()), g_text.data());
    std::abort();
}

// Uppercase hex with a 0x prefix, for example 888 gives "0x378"; the 16-byte buffer fits "0x" plus
// eight digits and the terminator.
std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Each chip becomes " chip=… rev=…" followed by its silent stretches; %.17g gives enough
// significant digits for a double to read back to the same value, which the round trip in
// LLVMFuzzerTestOneInput depends on.
std::string chips_text(const std::vector<sim::ChipSpec>& chips) {
    std::string text;
    for (const sim::ChipSpec& chip : chips) {
        text += " chip=" + hex(chip.address) + " rev=" + hex(chip.revision);
        for (const sim::Stretch& s : chip.silences) {
            char stretch[64];
            std::snprintf(stretch, sizeof stretch, " silent=%.17g-%.17g", s.from, s.to);
            text += stretch;
        }
    }
    return text;
}

// The count is written with an explicit ns unit, for example 1500 nanoseconds gives "
// time=1500ns".
std::string time_text(std::chrono::nanoseconds time) { return " time=" + std::to_string(time.count()) + "ns"; }

// The records as topology text, every setting spelled out.
std::string text_of(const sim::Topology& topology) {
    // Each port ends with ';', the host follows without one, and each adapter is preceded by ';'.
    // Unset board, eeprom and host are simply left out.
    std::string text;
    for (const sim::PortSpec& port : topology.ports) {
        text += "port " + hex(port.base);
        if (port.board) text += *port.board == sim::Polarity::normal ? " board=normal" : " board=inverted";
        text += chips_text(port.chips);
        if (port.eeprom) text += " eeprom=" + hex(*port.eeprom);
        if (port.busy) text += " busy";
        text += time_text(port.time) + ";";
    }
    if (const auto& host = topology.host) text += "host " + hex(unsigned(host->base)) + chips_text(host->chips) + time_text(host->time);
    for (const sim::AdapterSpec& adapter : topology.adapters) {
        text += ";i2c " + std::to_string(adapter.number) + " name=\"" + adapter.name + "\"";
        text += adapter.kind == sim::I2cAdapter::Kind::usb ? " kind=usb" : " kind=other";
        text += chips_text(adapter.chips) + time_text(adapter.time);
    }
    return text;
}

// The optional board and eeprom compare equal when both are empty, or when both are set to the
// same value.
bool same_port(const sim::PortSpec& a, const sim::PortSpec& b) {
    return a.base == b.base && a.board == b.board && a.chips == b.chips && a.eeprom == b.eeprom && a.busy == b.busy &&
           a.time == b.time;
}

bool same_adapter(const sim::AdapterSpec& a, const sim::AdapterSpec& b) {
    return a.number == b.number && a.name == b.name && a.kind == b.kind && a.chips == b.chips && a.time == b.time;
}

bool same(const sim::Topology& a, const sim::Topology& b) {
    // Matching sizes and host presence are checked first, so the indexed loops stay in range and
    // b.host exists whenever a.host does.
    if (a.ports.size() != b.ports.size() || a.host.has_value() != b.host.has_value()) return false;
    if (a.adapters.size() != b.adapters.size()) return false;
    for (std::size_t i = 0; i < a.adapters.size(); ++i)
        if (!same_adapter(a.adapters[i], b.adapters[i])) return false;
    for (std::size_t i = 0; i < a.ports.size(); ++i)
        if (!same_port(a.ports[i], b.ports[i])) return false;
    if (!a.host) return true;
    return a.host->base == b.host->base && a.host->chips == b.host->chips && a.host->time == b.host->time;
}

// Chips in address order, none twice: the shared board's sections follow that order.
bool ordered_chips(const std::vector<sim::ChipSpec>& chips) {
    // Strictly increasing: 0x20 then 0x20 fails as a duplicate, and 0x30 then 0x20 fails as out of
    // order.
    for (std::size_t i = 1; i < chips.size(); ++i)
        if (chips[i - 1].address >= chips[i].address) return false;
    return true;
}

// Inclusive range from zero up to one second.
bool bus_time_in_range(std::chrono::nanoseconds time) {
    return time.count() >= 0 && time <= std::chrono::seconds(1);
}

// Board addresses are in 8-bit form: even and within 0x10..0xEE. For example 0xA0 passes, 0xA1
// fails as odd, and 0xF0 fails as too high.
bool ordinary_address8(uint8_t address) { return address >= 0x10 && address <= 0xEE && !(address & 1); }

// Holds the parser to every rule it must enforce; a record that breaks one aborts the run.
void check_records(const sim::Topology& topology) {
    for (std::size_t i = 0; i < topology.ports.size(); ++i) {
        const sim::PortSpec& port = topology.ports[i];
        // A port spans base, base+1 and base+2 (see the loop over k in check_machine), so base+2
        // must not pass 0xFFFF.
        expect(port.base <= 0xFFFD, "port registers beyond the I/O space");
        expect(ordered_chips(port.chips), "chips out of address order or twice at one address");
        expect(bus_time_in_range(port.time), "port access time out of range");
        for (const sim::ChipSpec& chip : port.chips) {
            // Chips may sit on a port only when that port has a board.
            expect(port.board && ordinary_address8(chip.address), "chip without board or at a bad address");
            expect(!port.eeprom || chip.address != *port.eeprom, "chip and eeprom at one address");
        }
        expect(!port.eeprom || (port.board && ordinary_address8(*port.eeprom)),
               "eeprom without board or at a bad address");
        // Compared with every earlier port, a distance of at least 3 keeps the three-register
        // windows apart; 0x378 and 0x37A, at distance 2, would share 0x37A.
        for (std::size_t j = 0; j < i; ++j) {
            const int distance = int(port.base) - int(topology.ports[j].base);
            expect(distance <= -3 || distance >= 3, "two ports share a register");
        }
    }
    // Bus chips use 7-bit addresses (0x08..0x77), unlike the 8-bit board addresses above.
    const auto check_bus = [](const std::vector<sim::ChipSpec>& chips, std::chrono::nanoseconds time) {
        expect(ordered_chips(chips), "bus chips out of address order or twice at one address");
        for (const sim::ChipSpec& chip : chips)
            expect(chip.address >= 0x08 && chip.address <= 0x77, "bus chip at a reserved address");
        expect(bus_time_in_range(time), "bus transaction time out of range");
    };
    if (topology.host) check_bus(topology.host->chips, topology.host->time);
    for (const sim::AdapterSpec& adapter : topology.adapters) {
        // Numbers run from 0 to 1023, and while a host bus exists none may equal
        // kHostAdapterNumber.
        expect(adapter.number >= 0 && adapter.number <= 1023, "adapter number out of range");
        expect(!topology.host || adapter.number != sim::kHostAdapterNumber, "adapter has the host's number");
        // Names must be between 1 and 47 characters long.
        expect(!adapter.name.empty() && adapter.name.size() < 48, "adapter name empty or too long");
        check_bus(adapter.chips, adapter.time);
    }
}

// Each chip where its record puts it (8-bit on the wire, 7-bit in the record), with its revision.
void check_bus_chips(sim::ByteDataBus& bus, const std::vector<sim::ChipSpec>& specs) {
    // check_records has already made the records strictly ordered, so equal counts plus finding
    // every record makes the match one-to-one.
    expect(bus.chips().size() == specs.size(), "bus chips differ from their records");
    for (const sim::ChipSpec& spec : specs) {
        // Looked up by the 7-bit record address, while the chip reports the shifted wire address:
        // record 0x50 is 0xA0 on the wire.
        const sim::Tmx7410* chip = bus.chip_at(spec.address);
        expect(chip && chip->address() == uint8_t(spec.address << 1) && chip->peek(sim::tmx7410::kRevision) == spec.revision,
               "bus chip address or revision differs from its record");
    }
}

// The World built from the same text must agree with the parsed records in every field.
void check_machine(sim::World& world, const sim::Topology& topology) {
    expect(world.port_count() == topology.ports.size(), "machine has another number of ports");
    for (std::size_t i = 0; i < topology.ports.size(); ++i) {
        const sim::PortSpec& spec = topology.ports[i];
        sim::VirtualPort& port = world.port(i);
        expect(port.base() == spec.base && port.busy() == spec.busy && port.time().per_access() == spec.time,
               "port differs from its record");
        // Each of the three registers must map back to this port at offset k; offset starts at 99
        // so that a lookup which never sets it fails.
        for (unsigned k = 0; k < 3; ++k) {
            unsigned offset = 99;
            expect(world.port_at(spec.base + k, offset) == &port && offset == k, "register not found at its address");
        }
        sim::Board* board = port.board();
        expect(bool(board) == bool(spec.board), "board differs from its record");
        if (!board) continue;
        expect(board->polarity() == *spec.board, "board polarity differs from its record");
        expect(board->chips().size() == spec.chips.size(), "chips differ from their records");
        // Board chips are compared by position, which relies on address order, and in 8-bit form
        // with no shift.
        for (std::size_t c = 0; c < spec.chips.size(); ++c)
            expect(board->chips()[c]->address() == spec.chips[c].address &&
                       board->chips()[c]->peek(sim::tmx7410::kRevision) == spec.chips[c].revision,
                   "chip address or revision differs from its record");
        expect(bool(board->eeprom()) == bool(spec.eeprom), "eeprom differs from its record");
        if (spec.eeprom) expect(board->eeprom()->address() == *spec.eeprom, "eeprom address differs from its record");
    }
    expect(bool(world.host_bus()) == bool(topology.host), "host bus differs from its record");
    if (topology.host) {
        expect(world.host_bus()->base_address() == topology.host->base &&
                   world.host_bus()->time().per_access() == topology.host->time,
               "host base or time differs from its record");
        check_bus_chips(*world.host_bus(), topology.host->chips);
    }
    expect(world.adapter_count() == topology.adapters.size(), "machine has another number of I2C adapters");
    for (const sim::AdapterSpec& spec : topology.adapters) {
        // Adapters are found by their number, not by their position.
        sim::I2cAdapter* adapter = world.adapter_numbered(spec.number);
        expect(adapter && adapter->name() == spec.name && adapter->kind() == spec.kind &&
                   adapter->time().per_access() == spec.time,
               "adapter differs from its record");
        check_bus_chips(*adapter, spec.chips);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_text = std::string_view(reinterpret_cast<const char*>(data), size);
    // The parser and the World each read the text on their own. Only a TopologyError counts as a
    // refusal; any other exception escapes and fails the run.
    std::optional<sim::Topology> parsed;
    try {
        parsed = sim::parse_topology(g_text);
    } catch (const sim::TopologyError&) {
    }
    std::optional<sim::World> world;
    try {
        world.emplace(g_text);
    } catch (const sim::TopologyError&) {
    }
    expect(parsed.has_value() == world.has_value(), "parser and machine disagree on the text");
    if (!parsed) return 0;
    // The records are checked before the machine, so check_bus_chips can rely on their order.
    check_records(*parsed);
    check_machine(*world, *parsed);
    // The written text must parse again to equal records; a refusal prints the text and its reason
    // before aborting.
    const std::string again = text_of(*parsed);
    try {
        expect(same(sim::parse_topology(again), *parsed), "records written back parse to other records");
    } catch (const sim::TopologyError& e) {
        std::fprintf(stderr, "records written back as '%s' are refused: %s\n", again.c_str(), e.what());
        expect(false, "records written back are refused");
    }
    return 0;
}
