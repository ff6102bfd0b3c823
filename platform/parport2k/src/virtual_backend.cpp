/*
 * Implements the parallel-port Backend over the process's simulated world. Port numbers 1 to the
 * world's port count map to world ports 0 to count-1. Claims are passed to the virtual port's own
 * claim. Byte reads and writes find the port and register offset from the I/O address through the
 * world's port_at. A refused claim, or an access while the port is busy, throws with a text that
 * names the port's base in hex.
 */
#include "virtual_backend.h"

#include <cstdio>
#include <string>

#include "sim/world.h"
#include "vela/virtual_world.h"

namespace vela::parport {
namespace {

class VirtualBackend final : public Backend {
public:
    int32_t port_count() override { return int32_t(virtual_world().port_count()); }

    std::optional<PortRecord> port_record(int32_t port) override {
        sim::VirtualPort* p = port_numbered(port);
        if (!p) return std::nullopt;
        return PortRecord{p->base(), 0};
    }

    void claim(int32_t port) override {
        sim::VirtualPort* p = port_numbered(port);
        if (!p) throw ClaimRefused("no parallel port number " + std::to_string(port));
        if (!p->claim()) throw ClaimRefused(busy_text(*p));
    }

    void release(int32_t port) override {
        // An unknown port number is silently ignored here, whereas claim throws ClaimRefused for
        // it.
        if (sim::VirtualPort* p = port_numbered(port)) p->release();
    }

    uint8_t in_byte(uint16_t address) override {
        unsigned offset = 0;
        return port_at(address, offset).read(offset);
    }

    void out_byte(uint16_t address, uint8_t value) override {
        unsigned offset = 0;
        port_at(address, offset).write(offset, value);
    }

private:
    static sim::VirtualPort* port_numbered(int32_t port) {
        sim::World& world = virtual_world();
        // The `port < 1` test runs first, so a negative number never reaches the size_t cast. Port
        // 1 gives index 0; port 0 or count+1 gives nullptr.
        if (port < 1 || std::size_t(port) > world.port_count()) return nullptr;
        return &world.port(std::size_t(port - 1));
    }

    static std::string busy_text(const sim::VirtualPort& p) {
        char base[8];
        // "%X" prints the base without a prefix, so base 0x378 reads "the virtual port at 378h is
        // busy".
        std::snprintf(base, sizeof base, "%X", p.base());
        return std::string("the virtual port at ") + base + "h is busy: held by another driver";
    }

    // As on the hardware, an access outside a claim takes the port, which another holder refuses.
    static sim::VirtualPort& port_at(uint16_t address, unsigned& offset) {
        sim::VirtualPort* p = virtual_world().port_at(address, offset);
        if (!p) no_port_at(address);
        if (p->busy()) throw ServiceError(busy_text(*p));
        return *p;
    }
};

}  // namespace

std::unique_ptr<Backend> make_virtual_backend() { return std::make_unique<VirtualBackend>(); }

}  // namespace vela::parport
