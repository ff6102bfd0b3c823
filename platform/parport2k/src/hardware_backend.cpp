#include "hardware_backend.h"

#include <mutex>
#include <vector>

#include "ppdev_port.h"
#include "proc_ports.h"

namespace vela::parport {
namespace {

struct Device {
    int32_t base_address = 0;
    int32_t extra_address = 0;
    PpdevPort port;
};

// Every port's device file and claim are touched under one lock: the library drives one port
// at a time anyway (its port record is one per process), but a caller on another thread (a
// search) must not find a port half claimed.
class HardwareBackend final : public Backend {
public:
    HardwareBackend(const std::string& proc_root, const std::string& dev_dir) {
        for (const ProcPort& p : scan_proc_ports(proc_root)) {
            const std::string name = "parport" + std::to_string(p.kernel_number);
            devices_.push_back({p.base_address, p.extra_address, PpdevPort(dev_dir + "/" + name, proc_root + "/" + name)});
        }
    }

    int32_t port_count() override { return int32_t(devices_.size()); }

    std::optional<PortRecord> port_record(int32_t port) override {
        const std::lock_guard lock(mutex_);
        const Device* d = device(port);
        if (!d) return std::nullopt;
        return PortRecord{d->base_address, d->extra_address};
    }

    void claim(int32_t port) override {
        const std::lock_guard lock(mutex_);
        Device* d = device(port);
        if (!d) throw ClaimRefused("no parallel port number " + std::to_string(port));
        d->port.claim();
    }

    void release(int32_t port) override {
        const std::lock_guard lock(mutex_);
        if (Device* d = device(port)) d->port.release();
    }

    uint8_t in_byte(uint16_t address) override {
        const std::lock_guard lock(mutex_);
        auto [port, offset] = claimed_register(address);
        return port.read(offset);
    }

    void out_byte(uint16_t address, uint8_t value) override {
        const std::lock_guard lock(mutex_);
        auto [port, offset] = claimed_register(address);
        port.write(offset, value);
    }

private:
    Device* device(int32_t port) {
        if (port < 1 || port > int32_t(devices_.size())) return nullptr;
        return &devices_[std::size_t(port - 1)];
    }

    // Systems that never claim still reach the port: the first access claims it and keeps it.
    std::pair<PpdevPort&, unsigned> claimed_register(uint16_t address) {
        auto where = locate_register(devices_, address);
        if (!where) no_port_at(address);
        PpdevPort& port = devices_[where->port_index].port;
        port.claim();
        return {port, where->offset};
    }

    std::vector<Device> devices_;
    std::mutex mutex_;
};

}  // namespace

std::unique_ptr<Backend> make_hardware_backend(const std::string& proc_root, const std::string& dev_dir) {
    return std::make_unique<HardwareBackend>(proc_root, dev_dir);
}

}  // namespace vela::parport
