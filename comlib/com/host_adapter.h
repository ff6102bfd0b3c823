#pragma once
// SMBus: register access to a device on the PC's own SMBus through the host SMBus service.
// It decides once, at creation, whether this system may use the host controller, keeps the
// controller's base address, and waits FrameDelay seconds after every access. Nothing is
// shared with the parallel-port classes.

#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

// 95, 98 and 0 (other 9x) for the 9x family; 351, 400, 2000 and 0 for the NT family; -1 otherwise.
int os_version_code();

class SMBus final : public com::Dispatched<_SMBus> {
public:
    SMBus();  // throws com::Error when the service or its base-address entry is missing

    HRESULT PortWrite(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t Value) override;
    HRESULT PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) override;
    HRESULT put_SMBusBaseAddress(int32_t value) override;
    HRESULT get_SMBusBaseAddress(int32_t* value) override;
    HRESULT put_DeviceAddress(uint8_t value) override;
    HRESULT get_DeviceAddress(uint8_t* value) override;
    HRESULT put_FrameDelay(float value) override;
    HRESULT get_FrameDelay(float* value) override;

private:
    void FrameWait() const;

    uint8_t DeviceAddress_ = 0;
    int32_t SMBusBaseAddress_ = 0;
    bool HostDisabled_ = false;
    float FrameDelay_ = 0.0f;
};

}  // namespace vela::comlib
