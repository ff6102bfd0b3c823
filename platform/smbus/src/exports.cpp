// The service's C entry points. The backend is chosen by VELA_DEVICES at the first call;
// failures become -1, SmbusLastError() says why and SmbusLastErrorKind() whether a platform
// setting was the cause.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "arguments.h"
#include "backend.h"
#include "hardware_backend.h"
#include "vela/kernel/guarded_entry.h"
#include "vela/kernel/settings.h"
#include "vela/smbus.h"
#include "virtual_backend.h"

namespace {
using namespace vela::smbus;

Backend& backend() {
    // Built on the first call. A static whose initializer throws stays unbuilt and is tried again
    // at the next call. Every entry reaches backend() inside guarded, so a failing setting or
    // factory becomes that call's -1.
    static const std::unique_ptr<Backend> chosen =
        vela::settings::devices() == vela::settings::Devices::virtual_board
            ? make_virtual_backend()
            : make_hardware_backend("/sys/class/i2c-adapter", "/dev");
    return *chosen;
}

// Filled by guarded_entry on a failure; SmbusLastError and SmbusLastErrorKind read it.
VELA_SERVICE_LAST_ERROR last_error;

template <class Call>
int32_t guarded(Call call, int32_t on_failure) {
    // Every entry passes through here with the answer it gives on failure, -1 for all of them.
    return vela::kernel::guarded_entry(last_error, call, on_failure);
}

// A byte-data read or write with its device address, register and value checked first.
template <class Read>
int32_t checked_read(int32_t device, int32_t reg, Read read) {
    return guarded(
        [&] {
            // The device is checked before the register, and both before `read` runs, so a bad
            // argument never touches a bus. Device 0x90 answers -1 with "device address 0x90 out
            // of range (0x03-0x77)".
            const uint8_t address = checked_device(device);
            const uint8_t index = checked_byte("register", reg);
            return int32_t(read(address, index));
        },
        -1);
}

template <class Write>
int32_t checked_write(int32_t device, int32_t reg, int32_t value, Write write) {
    return guarded(
        [&] {
            const uint8_t address = checked_device(device);
            const uint8_t index = checked_byte("register", reg);
            // The value is checked as the argument is evaluated, before the backend's write is
            // called.
            write(address, index, checked_byte("value", value));
            return int32_t(0);
        },
        -1);
}

// 0..INT32_MAX: a kernel number; anything else names no adapter.
int checked_bus(int32_t bus) {
    // This check runs inside the transfer lambda, after the device and register checks and after
    // backend() is evaluated. A bad setting is therefore reported ahead of a negative bus number.
    if (bus < 0) out_of_range("adapter number", bus, 0, INT32_MAX);
    return int(bus);
}

SmbusAdapter record_of(const AdapterListing& listing) {
    SmbusAdapter record{};
    record.number = listing.number;
    record.kind = listing.kind == AdapterKind::chipset ? SMBUS_ADAPTER_CHIPSET
                  : listing.kind == AdapterKind::usb   ? SMBUS_ADAPTER_USB
                                                       : SMBUS_ADAPTER_OTHER;
    // Gives 1 or 0. When the value is unknown, functionality stays 0.
    record.functionality_known = listing.functionality.has_value();
    record.functionality = listing.functionality.value_or(0);
    // Copies at most 47 bytes. Byte 47 keeps the zero from `record{}`, so a longer name is cut but
    // still NUL-terminated.
    std::strncpy(record.name, listing.name.c_str(), sizeof record.name - 1);
    return record;
}

}  // namespace

// Four 4-byte fields (16 bytes) plus the 48-byte name make 64.
static_assert(sizeof(SmbusAdapter) == 64, "the record crosses the service's boundary: its layout is fixed");

extern "C" {

int32_t GetSMBBA(void) {
    return guarded([] { return backend().base_address(); }, -1);
}

int32_t ReadSMB(int32_t base, int32_t device, int32_t reg) {
    return checked_read(device, reg, [&](uint8_t address, uint8_t index) {
        return backend().read_byte_data(base, address, index);
    });
}

int32_t WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value) {
    return checked_write(device, reg, value, [&](uint8_t address, uint8_t index, uint8_t byte) {
        backend().write_byte_data(base, address, index, byte);
    });
}

int32_t ListI2CAdapters(SmbusAdapter* adapters, int32_t capacity) {
    return guarded(
        [&] {
            // A capacity of 0 with a null array is accepted and only counts the adapters, which
            // lets a caller size its array first.
            if (capacity < 0 || (capacity > 0 && !adapters)) out_of_range("capacity", capacity, 0, INT32_MAX);
            const std::vector<AdapterListing> listing = backend().adapters();
            // Example: with 5 adapters and capacity 3, records 0-2 are filled and the call answers
            // 5.
            const std::size_t copied = std::min(listing.size(), std::size_t(capacity));
            for (std::size_t i = 0; i < copied; ++i) adapters[i] = record_of(listing[i]);
            return int32_t(listing.size());
        },
        -1);
}

int32_t ReadBusSMB(int32_t bus, int32_t device, int32_t reg) {
    return checked_read(device, reg, [&](uint8_t address, uint8_t index) {
        return backend().read_on_adapter(checked_bus(bus), address, index);
    });
}

int32_t WriteBusSMB(int32_t bus, int32_t device, int32_t reg, int32_t value) {
    return checked_write(device, reg, value, [&](uint8_t address, uint8_t index, uint8_t byte) {
        backend().write_on_adapter(checked_bus(bus), address, index, byte);
    });
}

const char* SmbusLastError(void) { return last_error.text.c_str(); }

int32_t SmbusLastErrorKind(void) { return last_error.kind; }
}
