/*
 * Implements SMBus on the host SMBus service. The constructor classifies the running system with
 * os_version_code. On the NT family's 400 and 2000 codes it marks the host controller as unusable;
 * otherwise it asks the service for the controller's base. Each read or write then goes to the
 * service with that base unless the host is disabled, and in every case it ends by waiting
 * FrameDelay seconds.
 */
#include "com/host_adapter.h"

#include <algorithm>

#include "com/host_smbus_service.h"
#include "com/member_tables.h"
#include "port/bus_wait.h"
#include "vela/com/guarded.h"
#include "vela/kernel/version.h"

namespace vela::comlib {

using com::guarded;
using com::guarded_get;

int os_version_code() {
    OSVERSIONINFOA os{};
    os.dwOSVersionInfoSize = sizeof os;
    GetVersionExA(&os);
    switch (os.dwPlatformId) {
        // For example, minor version 10 in the 9x family gives 98, and any minor other than 0 or
        // 10 gives 0.
        case kernel::kPlatformWin9x: return os.dwMinorVersion == 0 ? 95 : os.dwMinorVersion == 10 ? 98 : 0;
        case kernel::kPlatformWinNT:
            return os.dwMajorVersion == 3 ? 351 : os.dwMajorVersion == 4 ? 400 : os.dwMajorVersion == 5 ? 2000 : 0;
        default: return -1;
    }
}

SMBus::SMBus() {
    const int code = os_version_code();
    // An unrecognised platform leaves HostDisabled_ false and the base at 0, so accesses still go
    // to the service at base 0 unless put_SMBusBaseAddress sets one.
    if (code == -1) return;
    HostDisabled_ = code == 400 || code == 2000;  // those systems keep the controller to themselves
    if (!HostDisabled_) SMBusBaseAddress_ = host_smbus_service().GetSMBBA();
}

void SMBus::FrameWait() const {
    if (FrameDelay_ != 0.0f) wait_seconds(FrameDelay_);
}

HRESULT SMBus::PortWrite(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t Value) {
    return guarded("PortWrite", [&] {
        if (!HostDisabled_) host_smbus_service().WriteSMB(SMBusBaseAddress_, DeviceAddress, AddressPointer, Value);
        FrameWait();
    });
}

HRESULT SMBus::PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) {
    return guarded_get("PortRead", result, [&] {
        // A disabled host leaves this at 0, so the read returns 0 without touching the bus, after
        // the same frame wait.
        uint8_t value = 0;
        if (!HostDisabled_)
            value = host_smbus_service().ReadSMB(SMBusBaseAddress_, DeviceAddress, AddressPointer);
        FrameWait();
        return value;
    });
}

HRESULT SMBus::put_SMBusBaseAddress(int32_t value) {
    // Any value is kept, and it replaces the base the constructor found for every later access.
    return guarded("put_SMBusBaseAddress", [&] { SMBusBaseAddress_ = value; });
}

HRESULT SMBus::get_SMBusBaseAddress(int32_t* value) {
    return guarded_get("get_SMBusBaseAddress", value, [&] { return SMBusBaseAddress_; });
}

HRESULT SMBus::put_DeviceAddress(uint8_t value) {
    return guarded("put_DeviceAddress", [&] { DeviceAddress_ = value; });
}

HRESULT SMBus::get_DeviceAddress(uint8_t* value) {
    return guarded_get("get_DeviceAddress", value, [&] { return DeviceAddress_; });
}

HRESULT SMBus::put_FrameDelay(float value) {
    return guarded("put_FrameDelay", [&] { FrameDelay_ = clamped_frame_delay(value); });
}

HRESULT SMBus::get_FrameDelay(float* value) {
    return guarded_get("get_FrameDelay", value, [&] { return FrameDelay_; });
}

}  // namespace vela::comlib
