/*
 * Declares the wrapper whose only field is the engine. Its overrides are defined in
 * smbus_protocall_object.cpp and are listed in the same order as the _SMBusProtocall table in
 * member_tables.cpp.
 */
#pragma once
// The engine as a class of the surface: each member of _SMBusProtocall forwards to the engine,
// its failures turned into the member's HRESULT.

#include "smbus/smbus_protocall.h"
#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

// Final, with no constructor of its own, so the engine is default-constructed when the object is
// made.
class SMBusProtocallObject final : public com::Dispatched<_SMBusProtocall> {
public:
    HRESULT put_Delay(float value) override;
    HRESULT get_Delay(float* value) override;
    HRESULT put_RepeatedStart(VARIANT_BOOL value) override;
    HRESULT get_RepeatedStart(VARIANT_BOOL* value) override;
    HRESULT Portin(int16_t CurrentPortAddress, uint8_t* result) override;
    HRESULT Portout(int16_t CurrentPortAddress, uint8_t Value) override;
    HRESULT put_AddressPointer(uint8_t value) override;
    HRESULT get_AddressPointer(uint8_t* value) override;
    HRESULT put_BitsToStayHigh(uint8_t value) override;
    HRESULT get_BitsToStayHigh(uint8_t* value) override;
    HRESULT put_TotalSpeed(int16_t value) override;
    HRESULT get_TotalSpeed(int16_t* value) override;
    HRESULT put_ThereWasNoAck(VARIANT_BOOL value) override;
    HRESULT get_ThereWasNoAck(VARIANT_BOOL* value) override;
    HRESULT put_PortAddress(int16_t value) override;
    HRESULT get_PortAddress(int16_t* value) override;
    HRESULT put_DeviceAddress(uint8_t value) override;
    HRESULT get_DeviceAddress(uint8_t* value) override;
    HRESULT put_DataInverted(VARIANT_BOOL value) override;
    HRESULT get_DataInverted(VARIANT_BOOL* value) override;
    HRESULT put_CheckForAck(VARIANT_BOOL value) override;
    HRESULT get_CheckForAck(VARIANT_BOOL* value) override;
    HRESULT put_OrBits(uint8_t value) override;
    HRESULT get_OrBits(uint8_t* value) override;
    HRESULT Ack() override;
    HRESULT PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) override;
    HRESULT NAck() override;
    // AddressPointer and Data are taken by pointer here, while PortRead takes AddressPointer by
    // value; the definition rejects null pointers.
    HRESULT PortWrite(uint8_t DeviceAddress, uint8_t* AddressPointer, uint8_t* Data) override;
    HRESULT PreStart() override;
    HRESULT ReadData(uint8_t* result) override;
    HRESULT StartBit() override;
    HRESULT StopBit() override;
    // Data is taken by pointer, so the definition checks it for null before forwarding.
    HRESULT WriteData(uint8_t* Data) override;
    HRESULT Detect(int16_t port, int16_t* result) override;
    HRESULT put_RelativeDelayOn(VARIANT_BOOL value) override;
    HRESULT get_RelativeDelayOn(VARIANT_BOOL* value) override;
    HRESULT put_FrameDelay(float value) override;
    HRESULT get_FrameDelay(float* value) override;

private:
    // Held by value: each object owns a separate engine that is made and destroyed with it, and
    // every member reaches it directly without a null check.
    SMBusProtocall engine_;
};

}  // namespace vela::comlib
