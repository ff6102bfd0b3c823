/*
 * Exposes the SMBus engine as COM methods that return HRESULTs. Every member forwards to engine_
 * inside com::guarded or com::guarded_get, tagged with the member's name; guarded_get also
 * receives the out pointer that takes the engine's result. Exceptions the engine throws, such as
 * the com::Error for a missing acknowledge, surface through these wrappers. Pointer arguments the
 * engine dereferences are checked for null before the call.
 */
#include "smbus/smbus_protocall_object.h"

#include "com/member_tables.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

using com::guarded;
using com::guarded_get;

// A value property: put stores through the engine, get reads through it.
#define VALUE_PROPERTY(Name, Type)                                                                  \
    HRESULT SMBusProtocallObject::put_##Name(Type value) {                                         \
        return guarded("put_" #Name, [&] { engine_.put_##Name(value); });                           \
    }                                                                                               \
    HRESULT SMBusProtocallObject::get_##Name(Type* value) {                                        \
        return guarded_get("get_" #Name, value, [&] { return engine_.get_##Name(); });              \
    }

// BitsToStayHigh, PortAddress, DeviceAddress and DataInverted are kept in the process-wide port
// state, so two objects see each other's values. TotalSpeed ignores a put and reads 0.
VALUE_PROPERTY(Delay, float)
VALUE_PROPERTY(RepeatedStart, VARIANT_BOOL)
VALUE_PROPERTY(AddressPointer, uint8_t)
VALUE_PROPERTY(BitsToStayHigh, uint8_t)
VALUE_PROPERTY(TotalSpeed, int16_t)
VALUE_PROPERTY(ThereWasNoAck, VARIANT_BOOL)
VALUE_PROPERTY(PortAddress, int16_t)
VALUE_PROPERTY(DeviceAddress, uint8_t)
VALUE_PROPERTY(DataInverted, VARIANT_BOOL)
VALUE_PROPERTY(CheckForAck, VARIANT_BOOL)
VALUE_PROPERTY(OrBits, uint8_t)
VALUE_PROPERTY(RelativeDelayOn, VARIANT_BOOL)
VALUE_PROPERTY(FrameDelay, float)
#undef VALUE_PROPERTY

HRESULT SMBusProtocallObject::Portin(int16_t CurrentPortAddress, uint8_t* result) {
    // Gives 0 while the port is not claimed.
    return guarded_get("Portin", result, [&] { return engine_.Portin(CurrentPortAddress); });
}

HRESULT SMBusProtocallObject::Portout(int16_t CurrentPortAddress, uint8_t Value) {
    return guarded("Portout", [&] { engine_.Portout(CurrentPortAddress, Value); });
}

// Called between transactions, each of these claims and releases the port around its own sequence.
// PreStart does not claim, so it reaches the port only while another claim is held.
HRESULT SMBusProtocallObject::Ack() { return guarded("Ack", [&] { engine_.Ack(); }); }
HRESULT SMBusProtocallObject::NAck() { return guarded("NAck", [&] { engine_.NAck(); }); }
HRESULT SMBusProtocallObject::PreStart() { return guarded("PreStart", [&] { engine_.PreStart(); }); }
HRESULT SMBusProtocallObject::StartBit() { return guarded("StartBit", [&] { engine_.StartBit(); }); }
HRESULT SMBusProtocallObject::StopBit() { return guarded("StopBit", [&] { engine_.StopBit(); }); }

HRESULT SMBusProtocallObject::PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) {
    // With CheckForAck set, a missing acknowledge or an unclaimable port reaches the caller as the
    // engine's com::Error; otherwise a failed claim yields 0.
    return guarded_get("PortRead", result, [&] { return engine_.PortRead(DeviceAddress, AddressPointer); });
}

HRESULT SMBusProtocallObject::PortWrite(uint8_t DeviceAddress, uint8_t* AddressPointer, uint8_t* Data) {
    // The comma operator records the member name and then returns E_POINTER, without calling the
    // engine.
    if (!AddressPointer || !Data) return com::note_member("PortWrite"), E_POINTER;
    return guarded("PortWrite", [&] { engine_.PortWrite(DeviceAddress, *AddressPointer, *Data); });
}

HRESULT SMBusProtocallObject::ReadData(uint8_t* result) {
    return guarded_get("ReadData", result, [&] { return engine_.ReadData(); });
}

HRESULT SMBusProtocallObject::WriteData(uint8_t* Data) {
    // Data is passed by reference, so the engine works on the caller's byte.
    if (!Data) return com::note_member("WriteData"), E_POINTER;
    return guarded("WriteData", [&] { engine_.WriteData(*Data); });
}

HRESULT SMBusProtocallObject::Detect(int16_t port, int16_t* result) {
    return guarded_get("Detect", result, [&] { return engine_.Detect(port); });
}

}  // namespace vela::comlib
