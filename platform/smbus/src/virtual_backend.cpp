#include "virtual_backend.h"

#include "sim/host_bus.h"
#include "sim/world.h"
#include "vela/virtual_world.h"

namespace vela::smbus {
namespace {

// The world is looked up on every call: tests rebuild it between calls.
class VirtualBackend final : public Backend {
public:
    int32_t base_address() override {
        const sim::HostBus* bus = virtual_world().host_bus();
        return bus ? bus->base_address() : 0;
    }

    uint8_t read_byte_data(int32_t base, uint8_t device, uint8_t reg) override {
        const auto value = bus_at(base).read_byte_data(device, reg);
        if (!value) transfer_failed(Transfer::read, device, reg, bus_name(base), "no device answered");
        return *value;
    }

    void write_byte_data(int32_t base, uint8_t device, uint8_t reg, uint8_t value) override {
        if (!bus_at(base).write_byte_data(device, reg, value))
            transfer_failed(Transfer::write, device, reg, bus_name(base), "no device answered");
    }

private:
    static sim::HostBus& bus_at(int32_t base) {
        sim::HostBus* bus = virtual_world().host_bus();
        if (!bus) no_controller_at(base, {}, "the virtual machine has none");
        if (bus->base_address() != base) no_controller_at(base, {bus->base_address()}, "");
        return *bus;
    }

    static std::string bus_name(int32_t base) { return "the host SMBus at base " + hex(base); }
};

}  // namespace

std::unique_ptr<Backend> make_virtual_backend() { return std::make_unique<VirtualBackend>(); }

}  // namespace vela::smbus
