#include "hardware_backend.h"

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "proc_ports.h"

namespace vela::parport {
namespace {

struct Device {
    int32_t base_address = 0;
    int32_t extra_address = 0;
    std::string path;
    int fd = -1;
    bool claimed = false;
};

class HardwareBackend final : public Backend {
public:
    HardwareBackend(const std::string& proc_root, const std::string& dev_dir) {
        for (const ProcPort& p : scan_proc_ports(proc_root))
            devices_.push_back({p.base_address, p.extra_address,
                                dev_dir + "/parport" + std::to_string(p.kernel_number)});
    }
    ~HardwareBackend() override {
        for (Device& d : devices_) {
            if (d.claimed) ioctl(d.fd, PPRELEASE);
            if (d.fd >= 0) close(d.fd);
        }
    }

    int32_t port_count() override { return int32_t(devices_.size()); }

    std::optional<PortRecord> port_record(int32_t port) override {
        const Device* d = device(port);
        if (!d) return std::nullopt;
        return PortRecord{d->base_address, d->extra_address};
    }

    bool claim(int32_t port) override {
        Device* d = device(port);
        return d && try_claim(*d) == 0;
    }

    void release(int32_t port) override {
        Device* d = device(port);
        if (!d || !d->claimed) return;
        ioctl(d->fd, PPRELEASE);
        d->claimed = false;
    }

    uint8_t in_byte(int32_t address) override {
        auto [d, offset] = claimed_register(address);
        unsigned char value = 0;
        static constexpr unsigned long kRead[] = {PPRDATA, PPRSTATUS, PPRCONTROL};
        if (ioctl(d.fd, kRead[offset], &value) != 0) fail(d, "read");
        return value;
    }

    void out_byte(int32_t address, uint8_t value) override {
        auto [d, offset] = claimed_register(address);
        if (offset == 1) return;  // the status register is read-only on the hardware too
        unsigned char byte = value;
        if (ioctl(d.fd, offset == 0 ? PPWDATA : PPWCONTROL, &byte) != 0) fail(d, "write");
    }

private:
    Device* device(int32_t port) {
        if (port < 1 || port > int32_t(devices_.size())) return nullptr;
        return &devices_[std::size_t(port - 1)];
    }

    // 0 on success, else the errno of the failing step.
    int try_claim(Device& d) {
        if (d.claimed) return 0;
        if (d.fd < 0) d.fd = open(d.path.c_str(), O_RDWR | O_CLOEXEC);
        if (d.fd < 0) return errno;
        if (ioctl(d.fd, PPCLAIM) != 0) return errno;
        d.claimed = true;
        return 0;
    }

    // Systems that never claim still reach the port: the first access claims it and keeps it.
    std::pair<Device&, unsigned> claimed_register(int32_t address) {
        auto where = locate_register(devices_, address);
        if (!where) no_port_at(address);
        Device& d = devices_[where->port_index];
        if (int error = try_claim(d)) {
            errno = error;
            fail(d, "claim");
        }
        return {d, where->offset};
    }

    [[noreturn]] static void fail(const Device& d, const char* what) {
        throw ServiceError(std::string("cannot ") + what + " " + d.path + ": " + std::strerror(errno));
    }

    std::vector<Device> devices_;
};

}  // namespace

std::unique_ptr<Backend> make_hardware_backend(const std::string& proc_root, const std::string& dev_dir) {
    return std::make_unique<HardwareBackend>(proc_root, dev_dir);
}

}  // namespace vela::parport
