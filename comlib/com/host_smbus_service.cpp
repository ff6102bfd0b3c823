#include "com/host_smbus_service.h"

namespace vela::comlib {

HostSmbusService& host_smbus_service() {
    static HostSmbusService service;
    return service;
}

int32_t HostSmbusService::GetSMBBA() { return library_.bound(entries_.base, "GetSMBBA")(); }

int32_t HostSmbusService::ReadSMB(int32_t base, int32_t device, int32_t reg) {
    return library_.bound(entries_.read, "ReadSMB")(base, device, reg);
}

void HostSmbusService::WriteSMB(int32_t base, int32_t device, int32_t reg, int32_t value) {
    library_.bound(entries_.write, "WriteSMB")(base, device, reg, value);
}

}  // namespace vela::comlib
