#pragma once
// PrinterPort: the parallel-printer-port medium. Creating it takes the port inventory and
// decides whether ports must be claimed; it holds the engine, the three register objects and
// an EEPROM driver. Apart from those references it keeps nothing: the selection, the count,
// the device address and the polarity flag are the process-wide port state.

#include "vela/com/com_ptr.h"
#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

class PrinterPort final : public com::Dispatched<_PrinterPort> {
public:
    PrinterPort();  // throws com::Error when the port service fails
    ~PrinterPort() override;

    HRESULT get_EEPROM(_EEPROM** value) override;
    HRESULT putref_EEPROM(_EEPROM* value) override;
    HRESULT put_DeviceAddress(uint8_t value) override;
    HRESULT get_DeviceAddress(uint8_t* value) override;
    HRESULT put_DataInverted(VARIANT_BOOL value) override;
    HRESULT get_DataInverted(VARIANT_BOOL* value) override;
    HRESULT put_PortAddress(int16_t value) override;
    HRESULT get_PortAddress(int16_t* value) override;
    HRESULT get_SMBusProtocall(_SMBusProtocall** value) override;
    HRESULT putref_SMBusProtocall(_SMBusProtocall* value) override;
    HRESULT get_DataPort(_DataPort** value) override;
    HRESULT putref_DataPort(_DataPort* value) override;
    HRESULT get_StatusPort(_StatusPort** value) override;
    HRESULT putref_StatusPort(_StatusPort* value) override;
    HRESULT get_ControlPort(_ControlPort** value) override;
    HRESULT putref_ControlPort(_ControlPort* value) override;
    HRESULT get_PrinterPortsDetected(uint8_t* value) override;
    HRESULT put_PortAddressIndex(uint8_t value) override;
    HRESULT get_PortAddressIndex(uint8_t* value) override;

private:
    com::ComPtr<_SMBusProtocall> engine_;
    com::ComPtr<_DataPort> data_port_;
    com::ComPtr<_StatusPort> status_port_;
    com::ComPtr<_ControlPort> control_port_;
    com::ComPtr<_EEPROM> eeprom_;
};

}  // namespace vela::comlib
