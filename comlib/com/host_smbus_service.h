#pragma once
// The binding to the host SMBus service (libsmbus.so), loaded by name at the first call,
// each entry bound at its first use.

#include <cstdint>
#include <vector>

#include "port/service_library.h"
#include "vela/smbus.h"

namespace vela::comlib {

class HostSmbusService {
public:
    // The chipset controller's base, 0 when there is none; a service that fails (a platform
    // setting it cannot use) is a com::Error.
    int32_t GetSMBBA();
    // A transfer the service could not carry out (no device answering, no controller at that
    // base, no /dev/i2c-N, ...) is a com::Error with the service's reason, never a byte.
    uint8_t ReadSMB(int32_t base, int32_t device, int32_t reg);
    void WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value);

    // Every I2C adapter of the machine, listed anew; and a device on one of them by number.
    std::vector<SmbusAdapter> ListI2CAdapters();
    uint8_t ReadBusSMB(int32_t bus, int32_t device, int32_t reg);
    void WriteBusSMB(int32_t bus, int32_t device, int32_t reg, int32_t value);

private:
    [[noreturn]] void failed(const char* entry);
    // The entry's answer: a byte, or -1 and the service's reason as the member's error.
    uint8_t byte_read(const char* entry, int32_t result);
    void written(const char* entry, int32_t result);

    ServiceLibrary library_{"libsmbus.so"};
    struct Entries {
        decltype(&::GetSMBBA) base = nullptr;
        decltype(&::ReadSMB) read = nullptr;
        decltype(&::WriteSMB) write = nullptr;
        decltype(&::ListI2CAdapters) list = nullptr;
        decltype(&::ReadBusSMB) read_bus = nullptr;
        decltype(&::WriteBusSMB) write_bus = nullptr;
    } entries_;
};

HostSmbusService& host_smbus_service();

}  // namespace vela::comlib
