#pragma once
// VelaComPort: the root object clients create. It owns one object per medium (host SMBus
// adapter, USB placeholder, printer port, created in that order) and keeps PortType, the
// number with which a client records the medium it chose.

#include "vela/com/com_ptr.h"
#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

class VelaComPort final : public com::Dispatched<_VelaComPort> {
public:
    VelaComPort();  // throws com::Error when a child cannot be created
    ~VelaComPort() override;

    HRESULT get_PrinterPort(_PrinterPort** value) override;
    HRESULT putref_PrinterPort(_PrinterPort* value) override;
    HRESULT get_USB(_USB** value) override;
    HRESULT putref_USB(_USB* value) override;
    HRESULT get_SMBus(_SMBus** value) override;
    HRESULT putref_SMBus(_SMBus* value) override;
    HRESULT put_PortType(int16_t value) override;
    HRESULT get_PortType(int16_t* value) override;

private:
    com::ComPtr<_SMBus> smbus_;
    com::ComPtr<_USB> usb_;
    com::ComPtr<_PrinterPort> printer_port_;
    int16_t PortType_ = 0;
};

}  // namespace vela::comlib
