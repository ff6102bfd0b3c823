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
    // The service's answer as it is; a failed transaction reads as its low byte.
    int32_t ReadSMB(int32_t base, int32_t device, int32_t reg);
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
