/*
 * Implements each _SMBusProtocall member by calling the like-named member of the held engine
 * inside guarded or guarded_get, so the object keeps no state beyond that engine. Value properties
 * come from VELA_VALUE_PROPERTY, which forwards put_X and get_X to the engine's own put_X and
 * get_X.
 */
#include "com/smbus_protocall_object.h"

#include "com/member_tables.h"
#include "com/value_property.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

using com::guarded;
using com::guarded_get;

// Each line expands to a put and a get definition; the Type given must match the header's
// declarations and the engine's accessors.
VELA_VALUE_PROPERTY(SMBusProtocallObject, Delay, float, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, RepeatedStart, VARIANT_BOOL, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, AddressPointer, uint8_t, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, BitsToStayHigh, uint8_t, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, TotalSpeed, int16_t, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, ThereWasNoAck, VARIANT_BOOL, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, PortAddress, int16_t, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, DeviceAddress, uint8_t, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, DataInverted, VARIANT_BOOL, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, CheckForAck, VARIANT_BOOL, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, OrBits, uint8_t, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, RelativeDelayOn, VARIANT_BOOL, engine_)
VELA_VALUE_PROPERTY(SMBusProtocallObject, FrameDelay, float, engine_)

HRESULT SMBusProtocallObject::Portin(int16_t CurrentPortAddress, uint8_t* result) {
    return guarded_get("Portin", result, [&] { return engine_.Portin(CurrentPortAddress); });
}

HRESULT SMBusProtocallObject::Portout(int16_t CurrentPortAddress, uint8_t Value) {
    return guarded("Portout", [&] { engine_.Portout(CurrentPortAddress, Value); });
}

// Bus steps with no arguments and no result: only a failure inside the engine reaches the caller,
// as the returned HRESULT.
HRESULT SMBusProtocallObject::Ack() { return guarded("Ack", [&] { engine_.Ack(); }); }
HRESULT SMBusProtocallObject::NAck() { return guarded("NAck", [&] { engine_.NAck(); }); }
HRESULT SMBusProtocallObject::PreStart() { return guarded("PreStart", [&] { engine_.PreStart(); }); }
HRESULT SMBusProtocallObject::StartBit() { return guarded("StartBit", [&] { engine_.StartBit(); }); }
HRESULT SMBusProtocallObject::StopBit() { return guarded("StopBit", [&] { engine_.StopBit(); }); }

HRESULT SMBusProtocallObject::PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) {
    return guarded_get("PortRead", result, [&] { return engine_.PortRead(DeviceAddress, AddressPointer); });
}

// AddressPointer and Data arrive by pointer.
HRESULT SMBusProtocallObject::PortWrite(uint8_t DeviceAddress, uint8_t* AddressPointer, uint8_t* Data) {
    // The null check runs before guarded, so a null argument returns E_POINTER with the member
    // noted, and the engine is never called.
    if (!AddressPointer || !Data) return com::note_member("PortWrite"), E_POINTER;
    // The engine receives the pointed-to bytes by value, not the pointers.
    return guarded("PortWrite", [&] { engine_.PortWrite(DeviceAddress, *AddressPointer, *Data); });
}

HRESULT SMBusProtocallObject::ReadData(uint8_t* result) {
    return guarded_get("ReadData", result, [&] { return engine_.ReadData(); });
}

HRESULT SMBusProtocallObject::WriteData(uint8_t* Data) {
    // Same null check as PortWrite: a null Data returns E_POINTER before the engine is reached.
    if (!Data) return com::note_member("WriteData"), E_POINTER;
    return guarded("WriteData", [&] { engine_.WriteData(*Data); });
}

// Detect takes a 16-bit port and returns a 16-bit result from the engine, unlike the byte-sized
// reads.
HRESULT SMBusProtocallObject::Detect(int16_t port, int16_t* result) {
    return guarded_get("Detect", result, [&] { return engine_.Detect(port); });
}

}  // namespace vela::comlib
