#include "hardware_backend.h"

#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

extern "C" {
#include <i2c/smbus.h>
}

#include "vela/kernel/device_access.h"

namespace vela::smbus {
namespace {

constexpr std::string_view kLoadChipsetDriver =
    "none found: is a chipset SMBus driver loaded? sudo modprobe i2c-i801 (Intel) or i2c-piix4 (AMD, PIIX4)";
constexpr std::string_view kLoadAnyDriver =
    "none found: load i2c-dev and the adapter's driver (a USB-I2C bridge: plugged in, its module loaded, such as "
    "i2c-tiny-usb, hid-ft260, hid-mcp2221 or hid-cp2112)";
constexpr unsigned long kByteData = I2C_FUNC_SMBUS_READ_BYTE_DATA | I2C_FUNC_SMBUS_WRITE_BYTE_DATA;

// An adapter on its way to a transfer: its device file and how messages name it.
struct Target {
    int kernel_number = 0;
    std::string path;   // /dev/i2c-N
    std::string label;  // the path, and for an adapter chosen by number its kernel name too
    bool chosen_by_number = false;
};

// Threads may read different adapters at once: the tables below are kept under one lock, and
// each adapter's device file, whose target address is its state, under a lock of its own from
// the address set to the transfer's end.
class HardwareBackend final : public Backend {
public:
    HardwareBackend(const std::string& sysfs_root, const std::string& dev_dir)
        : sysfs_root_(sysfs_root), dev_dir_(dev_dir), controllers_(scan_sysfs_adapters(sysfs_root)) {}
    HardwareBackend(const HardwareBackend&) = delete;
    HardwareBackend& operator=(const HardwareBackend&) = delete;
    ~HardwareBackend() override {
        for (const auto& [number, fd] : files_) close(fd);
    }

    int32_t base_address() override { return controllers_.empty() ? 0 : controllers_.front().base_address; }

    uint8_t read_byte_data(int32_t base, uint8_t device, uint8_t reg) override {
        return read(controller_at(base), device, reg);
    }
    void write_byte_data(int32_t base, uint8_t device, uint8_t reg, uint8_t value) override {
        write(controller_at(base), device, reg, value);
    }

    std::vector<AdapterListing> adapters() override {
        const std::lock_guard lock(tables_);
        listed_ = scan_all_adapters(sysfs_root_);
        std::vector<AdapterListing> listing;
        for (const KernelAdapter& a : listed_)
            listing.push_back({a.kernel_number, a.name, a.kind, functionality_of(a.kernel_number)});
        return listing;
    }

    uint8_t read_on_adapter(int number, uint8_t device, uint8_t reg) override {
        return read(numbered(number), device, reg);
    }
    void write_on_adapter(int number, uint8_t device, uint8_t reg, uint8_t value) override {
        write(numbered(number), device, reg, value);
    }

private:
    uint8_t read(const Target& target, uint8_t device, uint8_t reg) {
        const std::lock_guard adapter(adapter_lock(target.kernel_number));
        const int32_t result = i2c_smbus_read_byte_data(addressed(target, device), reg);
        if (result < 0) transfer_failed(Transfer::read, device, reg, target.label, reason(target, errno));
        return uint8_t(result);
    }

    void write(const Target& target, uint8_t device, uint8_t reg, uint8_t value) {
        const std::lock_guard adapter(adapter_lock(target.kernel_number));
        if (i2c_smbus_write_byte_data(addressed(target, device), reg, value) < 0)
            transfer_failed(Transfer::write, device, reg, target.label, reason(target, errno));
    }

    // A missing acknowledge: ENXIO from the chipset drivers; bridges and the stub driver also
    // answer EREMOTEIO or ENODEV.
    static std::string reason(const Target& target, int error) {
        if (error == ENXIO || (target.chosen_by_number && (error == EREMOTEIO || error == ENODEV))) return "no device answered";
        return std::strerror(error);
    }

    std::string path_of(int number) const { return dev_dir_ + "/i2c-" + std::to_string(number); }

    // Several PIIX4 ports can share one base; the first of them (lowest N) is the one named.
    Target controller_at(int32_t base) {
        const auto found = std::find_if(controllers_.begin(), controllers_.end(),
                                        [base](const SysfsAdapter& a) { return a.base_address == base; });
        if (found == controllers_.end()) no_controller_at(base, known_bases(), kLoadChipsetDriver);
        return {found->kernel_number, path_of(found->kernel_number), path_of(found->kernel_number)};
    }

    std::vector<int32_t> known_bases() const {
        std::vector<int32_t> bases;
        for (const SysfsAdapter& a : controllers_)
            if (std::find(bases.begin(), bases.end(), a.base_address) == bases.end()) bases.push_back(a.base_address);
        return bases;
    }

    std::mutex& adapter_lock(int number) {
        const std::lock_guard lock(tables_);
        std::unique_ptr<std::mutex>& adapter = adapter_locks_[number];
        if (!adapter) adapter = std::make_unique<std::mutex>();
        return *adapter;
    }

    // The adapter i2c-N; a bridge plugged in since the last listing is listed anew.
    Target numbered(int number) {
        const std::lock_guard lock(tables_);
        const auto find = [&] {
            return std::find_if(listed_.begin(), listed_.end(),
                                [number](const KernelAdapter& a) { return a.kernel_number == number; });
        };
        if (find() == listed_.end()) listed_ = scan_all_adapters(sysfs_root_);
        const auto found = find();
        if (found == listed_.end()) no_adapter(number, known_adapters(), kLoadAnyDriver);
        const std::string path = path_of(number);
        Target target{number, path, adapter_label(path, found->name), true};
        require_byte_data(target);
        return target;
    }

    std::vector<std::string> known_adapters() const {
        std::vector<std::string> known;
        for (const KernelAdapter& a : listed_)
            known.push_back(adapter_entry(a.kernel_number, a.name));
        return known;
    }

    // Asked once per adapter: what an adapter can do does not change while its file is open.
    void require_byte_data(const Target& target) {  // tables_ held
        if (byte_data_.contains(target.kernel_number)) return;
        unsigned long functions = 0;
        if (ioctl(opened(target), I2C_FUNCS, &functions) != 0) fail("cannot ask " + target.label + " what it can do");
        if ((functions & kByteData) != kByteData)
            throw ServiceError(target.label + " cannot carry SMBus byte-data transfers (its functionality is " +
                               hex(int64_t(functions)) + "); connect the chip to another adapter");
        byte_data_.insert(target.kernel_number);
    }

    std::optional<uint32_t> functionality_of(int number) {  // tables_ held
        const int fd = files_.contains(number) ? files_[number] : open(path_of(number).c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        unsigned long functions = 0;
        const bool known = ioctl(fd, I2C_FUNCS, &functions) == 0;
        if (!files_.contains(number)) close(fd);
        return known ? std::optional<uint32_t>(uint32_t(functions)) : std::nullopt;
    }

    // The adapter's device file, opened at the first access and kept until the end.
    int opened(const Target& target) {  // tables_ held
        if (const auto file = files_.find(target.kernel_number); file != files_.end()) return file->second;
        const int fd = open(target.path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) return files_[target.kernel_number] = fd;
        if (errno == ENOENT)
            throw ServiceError("cannot open " + target.label + ": no such device (load i2c-dev: sudo modprobe i2c-dev)");
        if (errno == EACCES || errno == EPERM)
            throw ServiceError("no permission to open " + target.label + ": " + kernel::how_to_get_access(target.path));
        fail("cannot open " + target.label);
    }

    // The adapter's file with its transfers aimed at the device. i2c-dev refuses an address
    // that a kernel driver has taken; forcing it would race that driver, so say which.
    int addressed(const Target& target, uint8_t device) {  // the adapter's lock held
        const int fd = [&] {
            const std::lock_guard lock(tables_);
            return opened(target);
        }();
        if (ioctl(fd, I2C_SLAVE, long(device)) == 0) return fd;
        if (errno == EBUSY) {
            const std::string driver = bound_driver(sysfs_root_, target.kernel_number, device);
            throw ServiceError("device " + hex(device) + " on " + target.label + " is in use by the kernel driver " +
                               (driver.empty() ? std::string("of another device")
                                               : driver + unbind_hint(target.kernel_number, device, driver)));
        }
        fail("cannot set device address " + hex(device) + " on " + target.label);
    }

    static std::string unbind_hint(int kernel_number, uint8_t device, const std::string& driver) {
        const std::string client = client_name(kernel_number, device);
        return " (unbind it: echo " + client + " | sudo tee /sys/bus/i2c/drivers/" + driver + "/unbind)";
    }

    [[noreturn]] static void fail(const std::string& what) { throw ServiceError(what + ": " + std::strerror(errno)); }

    std::string sysfs_root_;
    std::string dev_dir_;
    std::vector<SysfsAdapter> controllers_;  // the chipset's, found once
    std::vector<KernelAdapter> listed_;      // every adapter, as last listed
    std::map<int, int> files_;               // kernel number -> open device file
    std::set<int> byte_data_;                // adapters found to carry byte-data transfers
    std::map<int, std::unique_ptr<std::mutex>> adapter_locks_;  // kernel number -> its file's lock
    std::mutex tables_;                      // for all of the above but the chipset's list
};

}  // namespace

std::unique_ptr<Backend> make_hardware_backend(const std::string& sysfs_root, const std::string& dev_dir) {
    return std::make_unique<HardwareBackend>(sysfs_root, dev_dir);
}

}  // namespace vela::smbus
