#pragma once
// EEPROM: the board EEPROM driver as a class of the surface. Each member of _EEPROM forwards to
// the driver (eeprom/eeprom.h, which says what each puts on the wire), its failures turned into
// the member's HRESULT.

#include "eeprom/eeprom.h"
#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

class EEPROM final : public com::Dispatched<_EEPROM> {
public:
    HRESULT SetAddress(uint8_t HighByte, uint8_t LowByte) override;
    HRESULT BlockRead(uint8_t HighByte, uint8_t LowByte, VARIANT* result) override;
    HRESULT BlockWrite(uint8_t HighByte, uint8_t LowByte, uint8_t* ByteCount, VARIANT* Data) override;
    HRESULT ReadByte(uint8_t HighByte, uint8_t LowByte, uint8_t* result) override;
    HRESULT WriteByte(uint8_t HighByte, uint8_t LowByte, uint8_t Data) override;
    HRESULT PageErase(uint8_t CommandByte, uint8_t HighByte, uint8_t LowByte, VARIANT_BOOL* result) override;
    HRESULT put_DeviceAddress(uint8_t value) override;
    HRESULT get_DeviceAddress(uint8_t* value) override;
    HRESULT SetEEPROMAddress(uint8_t HighByte, uint8_t LowByte) override;
    HRESULT Portin(int16_t CurrentPortAddress, int16_t* result) override;
    HRESULT Portout(int16_t CurrentPortAddress, int16_t Value) override;
    HRESULT put_DataInverted(VARIANT_BOOL value) override;
    HRESULT get_DataInverted(VARIANT_BOOL* value) override;
    HRESULT put_FrameDelay(float value) override;
    HRESULT get_FrameDelay(float* value) override;
    HRESULT put_Delay(int16_t value) override;
    HRESULT get_Delay(int16_t* value) override;
    HRESULT put_RelativeDelayOn(VARIANT_BOOL value) override;
    HRESULT get_RelativeDelayOn(VARIANT_BOOL* value) override;

private:
    EEPROMDriver driver_;
};

}  // namespace vela::comlib
