#include "hardware_backend.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

extern "C" {
#include <i2c/smbus.h>
}

#include "sysfs_adapters.h"
#include "vela/kernel/device_access.h"

namespace vela::smbus {
namespace {

struct Adapter {
    int kernel_number = 0;
    int32_t base_address = 0;
    std::string path;
    int fd = -1;  // opened at the first access and kept
};

class HardwareBackend final : public Backend {
public:
    HardwareBackend(const std::string& sysfs_root, const std::string& dev_dir) : sysfs_root_(sysfs_root) {
        for (const SysfsAdapter& a : scan_sysfs_adapters(sysfs_root))
            adapters_.push_back({a.kernel_number, a.base_address, dev_dir + "/i2c-" + std::to_string(a.kernel_number)});
    }
    HardwareBackend(const HardwareBackend&) = delete;
    HardwareBackend& operator=(const HardwareBackend&) = delete;
    ~HardwareBackend() override {
        for (const Adapter& a : adapters_)
            if (a.fd >= 0) close(a.fd);
    }

    int32_t base_address() override { return adapters_.empty() ? 0 : adapters_.front().base_address; }

    uint8_t read_byte_data(int32_t base, uint8_t device, uint8_t reg) override {
        const Adapter& a = addressed(base, device);
        const int32_t result = i2c_smbus_read_byte_data(a.fd, reg);
        if (result < 0) transfer_failed(Transfer::read, device, reg, a.path, reason(errno));
        return uint8_t(result);
    }

    void write_byte_data(int32_t base, uint8_t device, uint8_t reg, uint8_t value) override {
        const Adapter& a = addressed(base, device);
        if (i2c_smbus_write_byte_data(a.fd, reg, value) < 0)
            transfer_failed(Transfer::write, device, reg, a.path, reason(errno));
    }

private:
    // The chipset drivers answer a missing acknowledge with ENXIO.
    static std::string reason(int error) { return error == ENXIO ? "no device answered" : std::strerror(error); }

    // Several PIIX4 ports can share one base; the first of them (lowest N) is the one named.
    Adapter& adapter_at(int32_t base) {
        auto found = std::find_if(adapters_.begin(), adapters_.end(),
                                  [base](const Adapter& a) { return a.base_address == base; });
        if (found == adapters_.end()) no_controller_at(base, known_bases(), "none found: is a chipset SMBus driver loaded? sudo modprobe i2c-i801 (Intel) or i2c-piix4 (AMD, PIIX4)");
        return *found;
    }

    std::vector<int32_t> known_bases() const {
        std::vector<int32_t> bases;
        for (const Adapter& a : adapters_)
            if (std::find(bases.begin(), bases.end(), a.base_address) == bases.end()) bases.push_back(a.base_address);
        return bases;
    }

    static Adapter& opened(Adapter& a) {
        if (a.fd < 0) a.fd = open(a.path.c_str(), O_RDWR | O_CLOEXEC);
        if (a.fd >= 0) return a;
        if (errno == ENOENT)
            throw ServiceError("cannot open " + a.path + ": no such device (load i2c-dev: sudo modprobe i2c-dev)");
        if (errno == EACCES || errno == EPERM)
            throw ServiceError("no permission to open " + a.path + ": " + kernel::how_to_get_access(a.path));
        fail("cannot open " + a.path);
    }

    // The adapter at the base with its transfers aimed at the device. i2c-dev refuses an
    // address that a kernel driver has taken; forcing it would race that driver, so say which.
    Adapter& addressed(int32_t base, uint8_t device) {
        Adapter& a = opened(adapter_at(base));
        if (ioctl(a.fd, I2C_SLAVE, long(device)) == 0) return a;
        if (errno == EBUSY) {
            const std::string driver = bound_driver(sysfs_root_, a.kernel_number, device);
            throw ServiceError("device " + hex(device) + " on " + a.path + " is in use by the kernel driver " +
                               (driver.empty() ? std::string("of another device") : driver + unbind_hint(a, device, driver)));
        }
        fail("cannot set device address " + hex(device) + " on " + a.path);
    }

    static std::string unbind_hint(const Adapter& a, uint8_t device, const std::string& driver) {
        const std::string client = client_name(a.kernel_number, device);
        return " (unbind it: echo " + client + " | sudo tee /sys/bus/i2c/drivers/" + driver + "/unbind)";
    }

    [[noreturn]] static void fail(const std::string& what) {
        throw ServiceError(what + ": " + std::strerror(errno));
    }

    std::string sysfs_root_;
    std::vector<Adapter> adapters_;
};

}  // namespace

std::unique_ptr<Backend> make_hardware_backend(const std::string& sysfs_root, const std::string& dev_dir) {
    return std::make_unique<HardwareBackend>(sysfs_root, dev_dir);
}

}  // namespace vela::smbus
