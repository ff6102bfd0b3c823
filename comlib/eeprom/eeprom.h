#pragma once
// EEPROMDriver: the driver of an evaluation board's serial EEPROM (two-byte memory addresses)
// on the selected parallel port. It signals on the same lines as the SMBus engine but with its
// own line codes, waits and register access, which does not look at the claim mark. Members
// are declared in interface order; a failure is thrown as com::Error.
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
#include <optional>
#include <span>
#include <vector>

#include "port/bus_wait.h"
#include "smbus/bus_sequences.h"
#include "vela/com/types.h"

namespace vela::comlib {

inline constexpr uint32_t kBlockReadLength = 32;

class EEPROMDriver {
public:
    void SetAddress(uint8_t HighByte, uint8_t LowByte);
    // The page read, or nothing when the claim was refused.
    std::optional<std::vector<uint8_t>> BlockRead(uint8_t HighByte, uint8_t LowByte);
    void BlockWrite(uint8_t HighByte, uint8_t LowByte, std::span<const uint8_t> bytes);
    uint8_t ReadByte(uint8_t HighByte, uint8_t LowByte);
    void WriteByte(uint8_t HighByte, uint8_t LowByte, uint8_t Data);
    void PageErase(uint8_t CommandByte, uint8_t HighByte, uint8_t LowByte);
    void put_DeviceAddress(uint8_t value);
    uint8_t get_DeviceAddress() const;
    void SetEEPROMAddress(uint8_t HighByte, uint8_t LowByte);
    int16_t Portin(int16_t CurrentPortAddress);
    void Portout(int16_t CurrentPortAddress, int16_t Value);
    void put_DataInverted(VARIANT_BOOL value);
    VARIANT_BOOL get_DataInverted() const;
    void put_FrameDelay(float value) { FrameDelay_ = checked_delay(value, "FrameDelay"); }
    float get_FrameDelay() const { return FrameDelay_; }
    void put_Delay(int16_t value) { Delay_ = value; }
    int16_t get_Delay() const { return Delay_; }
    void put_RelativeDelayOn(VARIANT_BOOL value) { RelativeDelayOn_ = value; }
    VARIANT_BOOL get_RelativeDelayOn() const { return RelativeDelayOn_; }

private:
    struct Lines {
        EEPROMDriver& driver;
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
