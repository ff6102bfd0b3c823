// The topology text behind VELA_VIRTUAL_BOARD. Any text is either refused with a TopologyError,
// by the parser and by the machine alike, or it builds a machine that is what its records say;
// and the records, written back as text, parse again to the same records.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "sim/board.h"
#include "sim/eeprom.h"
#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/port.h"
#include "sim/tmx7410.h"
#include "sim/topology.h"
#include "sim/world.h"

namespace {

std::string_view g_text;

void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "topology: %s\n  text: '%.*s'\n", what, int(g_text.size()), g_text.data());
    std::abort();
}

std::string hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// The records as topology text, every setting spelled out.
std::string text_of(const sim::Topology& topology) {
    std::string text;
    for (const sim::PortSpec& port : topology.ports) {
        text += "port " + hex(port.base);
        if (port.board) text += *port.board == sim::Polarity::normal ? " board=normal" : " board=inverted";
        if (port.chip) text += " chip=" + hex(*port.chip) + " rev=" + hex(port.revision);
        if (port.eeprom) text += " eeprom=" + hex(*port.eeprom);
        if (port.busy) text += " busy";
        text += ";";
    }
    if (const auto& host = topology.host) {
        text += "host " + hex(unsigned(host->base));
        if (host->chip) text += " chip=" + hex(*host->chip) + " rev=" + hex(host->revision);
    }
    for (const sim::AdapterSpec& adapter : topology.adapters) {
        text += ";i2c " + std::to_string(adapter.number) + " name=\"" + adapter.name + "\"";
        text += adapter.kind == sim::I2cAdapter::Kind::usb ? " kind=usb" : " kind=other";
        if (adapter.chip) text += " chip=" + hex(*adapter.chip) + " rev=" + hex(adapter.revision);
    }
    return text;
}

bool same_port(const sim::PortSpec& a, const sim::PortSpec& b) {
    return a.base == b.base && a.board == b.board && a.chip == b.chip && a.eeprom == b.eeprom && a.busy == b.busy &&
           (!a.chip || a.revision == b.revision);
}

bool same_adapter(const sim::AdapterSpec& a, const sim::AdapterSpec& b) {
    return a.number == b.number && a.name == b.name && a.kind == b.kind && a.chip == b.chip &&
           (!a.chip || a.revision == b.revision);
}

bool same(const sim::Topology& a, const sim::Topology& b) {
    if (a.ports.size() != b.ports.size() || a.host.has_value() != b.host.has_value()) return false;
    if (a.adapters.size() != b.adapters.size()) return false;
    for (std::size_t i = 0; i < a.adapters.size(); ++i)
        if (!same_adapter(a.adapters[i], b.adapters[i])) return false;
    for (std::size_t i = 0; i < a.ports.size(); ++i)
        if (!same_port(a.ports[i], b.ports[i])) return false;
    if (!a.host) return true;
    return a.host->base == b.host->base && a.host->chip == b.host->chip &&
           (!a.host->chip || a.host->revision == b.host->revision);
}

bool ordinary_address8(uint8_t address) { return address >= 0x10 && address <= 0xEE && !(address & 1); }

void check_records(const sim::Topology& topology) {
    for (std::size_t i = 0; i < topology.ports.size(); ++i) {
        const sim::PortSpec& port = topology.ports[i];
        expect(port.base <= 0xFFFD, "port registers beyond the I/O space");
        expect(!port.chip || (port.board && ordinary_address8(*port.chip)), "chip without board or at a bad address");
        expect(!port.eeprom || (port.board && ordinary_address8(*port.eeprom)),
               "eeprom without board or at a bad address");
        expect(!port.chip || !port.eeprom || *port.chip != *port.eeprom, "chip and eeprom at one address");
        for (std::size_t j = 0; j < i; ++j) {
            const int distance = int(port.base) - int(topology.ports[j].base);
            expect(distance <= -3 || distance >= 3, "two ports share a register");
        }
    }
    if (topology.host && topology.host->chip)
        expect(*topology.host->chip >= 0x08 && *topology.host->chip <= 0x77, "host chip at a reserved address");
    for (const sim::AdapterSpec& adapter : topology.adapters) {
        expect(adapter.number >= 0 && adapter.number <= 1023, "adapter number out of range");
        expect(!topology.host || adapter.number != sim::kHostAdapterNumber, "adapter has the host's number");
        expect(!adapter.name.empty() && adapter.name.size() < 48, "adapter name empty or too long");
        expect(!adapter.chip || (*adapter.chip >= 0x08 && *adapter.chip <= 0x77), "adapter chip at a reserved address");
    }
}

void check_machine(sim::World& world, const sim::Topology& topology) {
    expect(world.port_count() == topology.ports.size(), "machine has another number of ports");
    for (std::size_t i = 0; i < topology.ports.size(); ++i) {
        const sim::PortSpec& spec = topology.ports[i];
        sim::VirtualPort& port = world.port(i);
        expect(port.base() == spec.base && port.busy() == spec.busy, "port differs from its record");
        for (unsigned k = 0; k < 3; ++k) {
            unsigned offset = 99;
            expect(world.port_at(spec.base + k, offset) == &port && offset == k, "register not found at its address");
        }
        sim::Board* board = port.board();
        expect(bool(board) == bool(spec.board), "board differs from its record");
        if (!board) continue;
        expect(board->polarity() == *spec.board, "board polarity differs from its record");
        expect(bool(board->chip()) == bool(spec.chip), "chip differs from its record");
        if (spec.chip)
            expect(board->chip()->address() == *spec.chip &&
                       board->chip()->peek(sim::tmx7410::kRevision) == spec.revision,
                   "chip address or revision differs from its record");
        expect(bool(board->eeprom()) == bool(spec.eeprom), "eeprom differs from its record");
        if (spec.eeprom) expect(board->eeprom()->address() == *spec.eeprom, "eeprom address differs from its record");
    }
    expect(bool(world.host_bus()) == bool(topology.host), "host bus differs from its record");
    if (topology.host) {
        expect(world.host_bus()->base_address() == topology.host->base, "host base differs from its record");
        expect(bool(world.host_bus()->chip()) == bool(topology.host->chip), "host chip differs from its record");
    }
    expect(world.adapter_count() == topology.adapters.size(), "machine has another number of I2C adapters");
    for (const sim::AdapterSpec& spec : topology.adapters) {
        sim::I2cAdapter* adapter = world.adapter_numbered(spec.number);
        expect(adapter && adapter->name() == spec.name && adapter->kind() == spec.kind, "adapter differs from its record");
        expect(bool(adapter->chip()) == bool(spec.chip), "adapter chip differs from its record");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_text = std::string_view(reinterpret_cast<const char*>(data), size);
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
    check_records(*parsed);
    check_machine(*world, *parsed);
    const std::string again = text_of(*parsed);
    try {
        expect(same(sim::parse_topology(again), *parsed), "records written back parse to other records");
    } catch (const sim::TopologyError& e) {
        std::fprintf(stderr, "records written back as '%s' are refused: %s\n", again.c_str(), e.what());
        expect(false, "records written back are refused");
    }
    return 0;
}
