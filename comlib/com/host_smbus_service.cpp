#include "com/host_smbus_service.h"

namespace vela::comlib {

HostSmbusService& host_smbus_service() {
    static HostSmbusService service;
    return service;
}

int32_t HostSmbusService::GetSMBBA() { return library_.bound(entries_.base, "GetSMBBA")(); }

uint8_t HostSmbusService::ReadSMB(int32_t base, int32_t device, int32_t reg) {
    const int32_t value = library_.bound(entries_.read, "ReadSMB")(base, device, reg);
    if (value < 0) library_.call_failed("ReadSMB", "SmbusLastError");
    return uint8_t(value & 0xFF);
}

void HostSmbusService::WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value) {
    if (library_.bound(entries_.write, "WriteSMB")(base, device, reg, value) < 0)
        library_.call_failed("WriteSMB", "SmbusLastError");
}

}  // namespace vela::comlib
