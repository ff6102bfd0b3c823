#pragma once
// SMBusProtocall: the SMBus master bit-banged on the selected parallel port's lines, and the
// read-byte and write-byte transactions built on it. The object keeps its line codes and
// timing; the port, the claim, the held-high bits and the polarity flag are the process-wide
// port state. Members are declared in interface order; a failure is thrown as com::Error.
// Every acknowledge clock samples SDA and sets ThereWasNoAck; with CheckForAck set, a read or
// write that went unacknowledged (or could not reach the port) fails instead of succeeding.

#include <cstdint>

#include "port/bus_wait.h"
#include "smbus/bus_sequences.h"
#include "vela/com/types.h"

namespace vela::comlib {

class SMBusProtocall {
public:
    SMBusProtocall();

    void put_Delay(float value) { Delay_ = checked_delay(value, "Delay"); }
    float get_Delay() const { return Delay_; }
    void put_RepeatedStart(VARIANT_BOOL value) { RepeatedStart_ = value; }
    VARIANT_BOOL get_RepeatedStart() const { return RepeatedStart_; }
    uint8_t Portin(int16_t CurrentPortAddress);
    void Portout(int16_t CurrentPortAddress, uint8_t Value);
    void put_AddressPointer(uint8_t value) { AddressPointer_ = value; }
    uint8_t get_AddressPointer() const { return AddressPointer_; }
    void put_BitsToStayHigh(uint8_t value);
    uint8_t get_BitsToStayHigh() const;
    void put_TotalSpeed(int16_t) {}  // has no effect
    int16_t get_TotalSpeed() const { return 0; }
    void put_ThereWasNoAck(VARIANT_BOOL value) { ThereWasNoAck_ = value; }
    VARIANT_BOOL get_ThereWasNoAck() const { return ThereWasNoAck_; }
    void put_PortAddress(int16_t value);
    int16_t get_PortAddress() const;
    void put_DeviceAddress(uint8_t value);
    uint8_t get_DeviceAddress() const;
    void put_DataInverted(VARIANT_BOOL value);
    VARIANT_BOOL get_DataInverted() const;
    void put_CheckForAck(VARIANT_BOOL value) { CheckForAck_ = value; }
    VARIANT_BOOL get_CheckForAck() const { return CheckForAck_; }
    void put_OrBits(uint8_t value) { OrBits_ = value; }
    uint8_t get_OrBits() const { return OrBits_; }
    void Ack();
    uint8_t PortRead(uint8_t DeviceAddress, uint8_t AddressPointer);
    void NAck();
    void PortWrite(uint8_t DeviceAddress, uint8_t& AddressPointer, uint8_t& Data);
    void PreStart();
    uint8_t ReadData();
    void StartBit();
    void StopBit();
    void WriteData(uint8_t& Data);
    int16_t Detect(int16_t port) const;
    void put_RelativeDelayOn(VARIANT_BOOL value) { RelativeDelayOn_ = value; }
    VARIANT_BOOL get_RelativeDelayOn() const { return RelativeDelayOn_; }
    void put_FrameDelay(float value) { FrameDelay_ = clamped_frame_delay(value); }
    float get_FrameDelay() const { return FrameDelay_; }

    const LineCodes& line_codes() const { return codes_; }

private:
    // The engine's lines: writes and samples go through Portout and Portin, so they reach
    // the port only while it is claimed.
    struct Lines {
        SMBusProtocall& engine;
        void write(Line line);
        void wait() { engine.BitWait(); }
        uint8_t sample();
    };
    template <class Body>
    void on_bus(Body body);
    void play(Sequence steps);
    // What CheckForAck asks of a transaction: a claim, and an acknowledge at every ninth clock.
    bool begin_transaction(const char* operation, uint8_t DeviceAddress);
    void end_transaction(const char* operation, uint8_t DeviceAddress);
    void BitWait();
    void FrameWait();

    LineCodes codes_ = kCodesInverted;
    float Delay_ = 0.0f;
    VARIANT_BOOL RepeatedStart_ = VARIANT_FALSE;
    uint8_t AddressPointer_ = 0;
    VARIANT_BOOL ThereWasNoAck_ = VARIANT_FALSE;
    VARIANT_BOOL CheckForAck_ = VARIANT_FALSE;
    bool unacknowledged_ = false;  // some acknowledge of the running transaction was missing
    uint8_t OrBits_ = 0;
    VARIANT_BOOL RelativeDelayOn_ = VARIANT_FALSE;
    float FrameDelay_ = 0.0f;
};

}  // namespace vela::comlib
