#pragma once
// The binding to the host SMBus service (libsmbus.so), loaded by name at the first call,
// each entry bound at its first use.

#include <cstdint>

#include "port/service_library.h"
#include "vela/smbus.h"

namespace vela::comlib {

class HostSmbusService {
public:
    int32_t GetSMBBA();
    // A transfer the service could not carry out (no device answering, no controller at that
    // base, no /dev/i2c-N, ...) is a com::Error with the service's reason, never a byte.
    uint8_t ReadSMB(int32_t base, int32_t device, int32_t reg);
    void WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value);

private:
    ServiceLibrary library_{"libsmbus.so"};
    struct Entries {
        decltype(&::GetSMBBA) base = nullptr;
        decltype(&::ReadSMB) read = nullptr;
        decltype(&::WriteSMB) write = nullptr;
    } entries_;
};

HostSmbusService& host_smbus_service();

}  // namespace vela::comlib
