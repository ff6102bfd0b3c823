/*
 * Serves the SMBus backend from the process's simulated machine rather than from hardware. Every
 * call fetches virtual_world() anew, picks a bus (the host SMBus by its base address, or an
 * adapter by number, where the host answers to sim::kHostAdapterNumber) and performs one byte-data
 * transfer on it. An empty read or a refused write is passed to transfer_failed with a label
 * naming the bus. An unknown base or number is passed to no_controller_at or no_adapter together
 * with the choices that exist. The adapter listing puts the host first, then the world's adapters,
 * all with byte-data transfers as their only function.
 */
#include "virtual_backend.h"

#include <linux/i2c.h>

#include <cstdio>

#include "sim/host_bus.h"
#include "sim/i2c_adapter.h"
#include "sim/topology.h"
#include "sim/world.h"
#include "vela/virtual_world.h"

namespace vela::smbus {
namespace {

// What the virtual buses can carry: byte-data transfers, as the chip's registers need.
constexpr uint32_t kVirtualFunctionality = I2C_FUNC_SMBUS_BYTE_DATA;

// The host SMBus as the i801 driver would name it.
std::string host_adapter_name(int32_t base) {
    // 48 bytes hold the fixed text and the digits. %04x pads to at least four hex digits, so base
    // 0xf040 gives "SMBus I801 adapter at f040", the form host_controller_base reads a base from.
    char name[48];
    std::snprintf(name, sizeof name, "SMBus I801 adapter at %04x", unsigned(base));
    return name;
}

// Only USB is carried over; every other simulated kind is listed as other, because chipset is
// given to the host bus alone in adapters().
AdapterKind kind_of(const sim::I2cAdapter& adapter) {
    return adapter.kind() == sim::I2cAdapter::Kind::usb ? AdapterKind::usb : AdapterKind::other;
}

// The world is looked up on every call: tests rebuild it between calls.
class VirtualBackend final : public Backend {
public:
    // 0 when the simulated machine has no host bus.
    int32_t base_address() override {
        const sim::HostBus* bus = virtual_world().host_bus();
        return bus ? bus->base_address() : 0;
    }

    // bus_at compares the base with the host bus's own on every call, so a wrong base fails before
    // any transfer.
    uint8_t read_byte_data(int32_t base, uint8_t device, uint8_t reg) override {
        return read(bus_at(base), device, reg, bus_name(base));
    }

    void write_byte_data(int32_t base, uint8_t device, uint8_t reg, uint8_t value) override {
        write(bus_at(base), device, reg, value, bus_name(base));
    }

    // Order: the host bus under its fixed number when the machine has one, then each simulated
    // adapter in the world's index order.
    std::vector<AdapterListing> adapters() override {
        std::vector<AdapterListing> listing;
        sim::World& world = virtual_world();
        if (const sim::HostBus* host = world.host_bus())
            listing.push_back({sim::kHostAdapterNumber, host_adapter_name(host->base_address()), AdapterKind::chipset,
                               kVirtualFunctionality});
        for (std::size_t i = 0; i < world.adapter_count(); ++i) {
            const sim::I2cAdapter& adapter = world.adapter(i);
            listing.push_back({adapter.number(), adapter.name(), kind_of(adapter), kVirtualFunctionality});
        }
        return listing;
    }

    // numbered() resolves the number the same way for reads and writes, checking the host bus
    // first.
    uint8_t read_on_adapter(int number, uint8_t device, uint8_t reg) override {
        const Numbered adapter = numbered(number);
        return read(adapter.bus, device, reg, adapter.label);
    }

    void write_on_adapter(int number, uint8_t device, uint8_t reg, uint8_t value) override {
        const Numbered adapter = numbered(number);
        write(adapter.bus, device, reg, value, adapter.label);
    }

private:
    // An empty optional means no device at `device` answered; the failure carries the label so the
    // message names the bus.
    static uint8_t read(sim::ByteDataBus& bus, uint8_t device, uint8_t reg, const std::string& label) {
        const auto value = bus.read_byte_data(device, reg);
        if (!value) transfer_failed(Transfer::read, device, reg, label, "no device answered");
        return *value;
    }

    static void write(sim::ByteDataBus& bus, uint8_t device, uint8_t reg, uint8_t value, const std::string& label) {
        if (!bus.write_byte_data(device, reg, value))
            transfer_failed(Transfer::write, device, reg, label, "no device answered");
    }

    // With no host bus the failure lists no known bases. With another base it lists the one there
    // is, so asking for 0xf000 while the host sits at 0xf040 names f040.
    static sim::HostBus& bus_at(int32_t base) {
        sim::HostBus* bus = virtual_world().host_bus();
        if (!bus) no_controller_at(base, {}, "the virtual machine has none");
        if (bus->base_address() != base) no_controller_at(base, {bus->base_address()}, "");
        return *bus;
    }

    static std::string bus_name(int32_t base) { return "the host SMBus at base " + hex(base); }

    // The adapter i2c-N and how messages name it.
    struct Numbered {
        sim::ByteDataBus& bus;
        std::string label;
    };
    // The host bus is matched before the world's adapters, so it wins the fixed number. The label
    // pairs "virtual i2c-N" with the adapter's name. For an unknown number the message lists every
    // entry adapters() gives.
    Numbered numbered(int number) {
        sim::World& world = virtual_world();
        const std::string device = "virtual i2c-" + std::to_string(number);
        if (sim::HostBus* host = world.host_bus(); host && number == sim::kHostAdapterNumber)
            return {*host, adapter_label(device, host_adapter_name(host->base_address()))};
        if (sim::I2cAdapter* adapter = world.adapter_numbered(number))
            return {*adapter, adapter_label(device, adapter->name())};
        std::vector<std::string> known;
        for (const AdapterListing& a : adapters()) known.push_back(adapter_entry(a.number, a.name));
        no_adapter(number, known, "the virtual machine has none");
    }
};

}  // namespace

// The backend keeps no state of its own; each call looks the world up.
std::unique_ptr<Backend> make_virtual_backend() { return std::make_unique<VirtualBackend>(); }

}  // namespace vela::smbus
