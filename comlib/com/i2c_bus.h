#pragma once
// I2CBus: register access to a device on any I2C adapter of the machine, which the client
// picks by its kernel number after listing them. It stands beside SMBus, whose chipset
// controller is found by base address and whose members stay as they were published.

#include <vector>

#include "vela/com/dispatch_table.h"
#include "vela/smbus.h"
#include "vela/velacom.h"

namespace vela::comlib {

class I2CBus final : public com::Dispatched<_I2CBus> {
public:
    HRESULT get_AdapterCount(int16_t* value) override;
    HRESULT AdapterNumber(int16_t Index, int32_t* result) override;
    HRESULT AdapterName(int16_t Index, BSTR* result) override;
    HRESULT AdapterKind(int16_t Index, int16_t* result) override;
    HRESULT AdapterFunctionality(int16_t Index, int32_t* result) override;
    HRESULT put_BusNumber(int32_t value) override;
    HRESULT get_BusNumber(int32_t* value) override;
    HRESULT PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) override;
    HRESULT PortWrite(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t Value) override;

private:
    // The listing's entry at Index; an Index outside it is an error naming how many there are.
    const SmbusAdapter& listed(int16_t Index) const;
    // The adapter chosen, or an error saying that none is.
    int32_t chosen_bus() const;

    std::vector<SmbusAdapter> listing_;  // as AdapterCount last listed them
    int32_t BusNumber_ = -1;
};

}  // namespace vela::comlib
