#include "virtual_backend.h"

#include "sim/world.h"

namespace vela::parport {
namespace {

class VirtualBackend final : public Backend {
public:
    int32_t port_count() override { return int32_t(sim::process_world().port_count()); }

    std::optional<PortRecord> port_record(int32_t port) override {
        sim::VirtualPort* p = port_numbered(port);
        if (!p) return std::nullopt;
        return PortRecord{p->base(), 0};
    }

    bool claim(int32_t port) override {
        sim::VirtualPort* p = port_numbered(port);
        return p && p->claim();
    }

    void release(int32_t port) override {
        if (sim::VirtualPort* p = port_numbered(port)) p->release();
    }

    uint8_t in_byte(int32_t address) override {
        unsigned offset = 0;
        return port_at(address, offset).read(offset);
    }

    void out_byte(int32_t address, uint8_t value) override {
        unsigned offset = 0;
        port_at(address, offset).write(offset, value);
    }

private:
    static sim::VirtualPort* port_numbered(int32_t port) {
        sim::World& world = sim::process_world();
        if (port < 1 || std::size_t(port) > world.port_count()) return nullptr;
        return &world.port(std::size_t(port - 1));
    }

    static sim::VirtualPort& port_at(int32_t address, unsigned& offset) {
        if (sim::VirtualPort* p = sim::process_world().port_at(address, offset)) return *p;
        no_port_at(address);
    }
};

}  // namespace

std::unique_ptr<Backend> make_virtual_backend() { return std::make_unique<VirtualBackend>(); }

}  // namespace vela::parport
