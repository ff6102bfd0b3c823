#pragma once
// EEPROM: the driver of an evaluation board's serial EEPROM (two-byte memory addresses) on the
// selected parallel port. It signals on the same lines as the SMBus engine but with its own
// line codes, waits and register access, which does not look at the claim mark.
//
// What each operation puts on the bus (A = DeviceAddress with bit 0 clear, D = with bit 0 set;
// every byte the driver sends is followed by an acknowledge clock):
//   ReadByte          start A H L stop, start D <byte> nack stop
//   WriteByte         start A H L data stop
//   PageErase         start A command H L stop
//   SetEEPROMAddress  start A 0x00 H L(no ack clock: nack) stop
//   SetAddress        start A H L stop                     (sets the memory's address pointer)
//   BlockWrite        start A H L byte1 .. byteN stop      (one sequential write of ByteCount
//                     bytes of Data; the memory's own page rules apply, so a block should not
//                     cross a page: 32 bytes on the board's EEPROM)
//   BlockRead         start A H L stop, start D <32 bytes, each acknowledged but the last> stop
//                     (one page; returned as a byte array)

#include <cstdint>

#include "smbus/bus_sequences.h"
#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

inline constexpr uint32_t kBlockReadLength = 32;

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
    struct Lines {
        EEPROM& driver;
        void write(Line line);
        void wait();
        uint8_t sample();
    };
    // Claim, run the sequence, frame wait, release; a refused claim does nothing at all.
    template <class Body>
    bool transaction(Body body);
    void address_phase(Lines& lines, uint8_t high, uint8_t low);
    void send(Lines& lines, uint8_t byte);
    void FrameWait();

    LineCodes codes_ = kCodesInverted;
    int16_t Delay_ = 0;
    VARIANT_BOOL RelativeDelayOn_ = VARIANT_FALSE;
    float FrameDelay_ = 0.0f;
};

}  // namespace vela::comlib
