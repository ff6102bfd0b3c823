/*
 * Gives each of ten interfaces a members_of specialization that returns a span over a
 * function-local static constexpr array of Member entries. Each entry pairs a member-function
 * pointer with the name it is dispatched under and, for methods, the names of its arguments. The
 * pointer is passed as a template argument to get, put, putref, method or method_with_result.
 * Value properties are written with put and object-reference properties with putref, so a property
 * usually has two entries sharing one name. Because each array is static, the returned span stays
 * valid for the whole program, and repeated calls return the same storage.
 */
#include "com/member_tables.h"

namespace vela::com {

// Three object-reference properties, each read with get and replaced with putref, then the
// PortType value property.
template <>
std::span<const Member> members_of<_VelaComPort>() {
    using I = _VelaComPort;
    // PortType lists put before get, while the object properties list get first; the order follows
    // the function table, so entries must not be sorted or regrouped.
    static constexpr Member table[] = {
        get<&I::get_PrinterPort>("PrinterPort"), putref<&I::putref_PrinterPort>("PrinterPort"),
        get<&I::get_USB>("USB"),                 putref<&I::putref_USB>("USB"),
        get<&I::get_SMBus>("SMBus"),             putref<&I::putref_SMBus>("SMBus"),
        put<&I::put_PortType>("PortType"),       get<&I::get_PortType>("PortType"),
    };
    // The array converts to a span over its eight entries without copying them.
    return table;
}

// Nineteen entries: nine properties with both a reader and a writer, plus PrinterPortsDetected,
// which has only a get and so cannot be written through this table.
template <>
std::span<const Member> members_of<_PrinterPort>() {
    using I = _PrinterPort;
    static constexpr Member table[] = {
        get<&I::get_EEPROM>("EEPROM"),
        putref<&I::putref_EEPROM>("EEPROM"),
        put<&I::put_DeviceAddress>("DeviceAddress"),
        get<&I::get_DeviceAddress>("DeviceAddress"),
        put<&I::put_DataInverted>("DataInverted"),
        get<&I::get_DataInverted>("DataInverted"),
        put<&I::put_PortAddress>("PortAddress"),
        get<&I::get_PortAddress>("PortAddress"),
        get<&I::get_SMBusProtocall>("SMBusProtocall"),
        putref<&I::putref_SMBusProtocall>("SMBusProtocall"),
        get<&I::get_DataPort>("DataPort"),
        putref<&I::putref_DataPort>("DataPort"),
        get<&I::get_StatusPort>("StatusPort"),
        putref<&I::putref_StatusPort>("StatusPort"),
        get<&I::get_ControlPort>("ControlPort"),
        putref<&I::putref_ControlPort>("ControlPort"),
        get<&I::get_PrinterPortsDetected>("PrinterPortsDetected"),
        put<&I::put_PortAddressIndex>("PortAddressIndex"),
        get<&I::get_PortAddressIndex>("PortAddressIndex"),
    };
    return table;
}

// Value properties are interleaved with bus methods. method_with_result marks the members that
// return a value through an out argument (Portin, PortRead, ReadData, Detect), and method marks
// those that return only a status.
template <>
std::span<const Member> members_of<_SMBusProtocall>() {
    using I = _SMBusProtocall;
    // Argument-name lists follow the order of the member's arguments, e.g. Portout's
    // CurrentPortAddress then Value; methods with no arguments, such as Ack, pass no list.
    static constexpr Member table[] = {
        put<&I::put_Delay>("Delay"),
        get<&I::get_Delay>("Delay"),
        put<&I::put_RepeatedStart>("RepeatedStart"),
        get<&I::get_RepeatedStart>("RepeatedStart"),
        method_with_result<&I::Portin>("Portin", {"CurrentPortAddress"}),
        method<&I::Portout>("Portout", {"CurrentPortAddress", "Value"}),
        put<&I::put_AddressPointer>("AddressPointer"),
        get<&I::get_AddressPointer>("AddressPointer"),
        put<&I::put_BitsToStayHigh>("BitsToStayHigh"),
        get<&I::get_BitsToStayHigh>("BitsToStayHigh"),
        put<&I::put_TotalSpeed>("TotalSpeed"),
        get<&I::get_TotalSpeed>("TotalSpeed"),
        put<&I::put_ThereWasNoAck>("ThereWasNoAck"),
        get<&I::get_ThereWasNoAck>("ThereWasNoAck"),
        put<&I::put_PortAddress>("PortAddress"),
        get<&I::get_PortAddress>("PortAddress"),
        put<&I::put_DeviceAddress>("DeviceAddress"),
        get<&I::get_DeviceAddress>("DeviceAddress"),
        put<&I::put_DataInverted>("DataInverted"),
        get<&I::get_DataInverted>("DataInverted"),
        put<&I::put_CheckForAck>("CheckForAck"),
        get<&I::get_CheckForAck>("CheckForAck"),
        put<&I::put_OrBits>("OrBits"),
        get<&I::get_OrBits>("OrBits"),
        method<&I::Ack>("Ack"),
        method_with_result<&I::PortRead>("PortRead", {"DeviceAddress", "AddressPointer"}),
        method<&I::NAck>("NAck"),
        method<&I::PortWrite>("PortWrite", {"DeviceAddress", "AddressPointer", "Data"}),
        method<&I::PreStart>("PreStart"),
        method_with_result<&I::ReadData>("ReadData"),
        method<&I::StartBit>("StartBit"),
        method<&I::StopBit>("StopBit"),
        method<&I::WriteData>("WriteData", {"Data"}),
        method_with_result<&I::Detect>("Detect", {"port"}),
        put<&I::put_RelativeDelayOn>("RelativeDelayOn"),
        get<&I::get_RelativeDelayOn>("RelativeDelayOn"),
        put<&I::put_FrameDelay>("FrameDelay"),
        get<&I::get_FrameDelay>("FrameDelay"),
    };
    return table;
}

// PortWrite here names its third argument Value, while the _SMBusProtocall table names it Data:
// argument names belong to each interface's table, not to a shared definition.
template <>
std::span<const Member> members_of<_SMBus>() {
    using I = _SMBus;
    static constexpr Member table[] = {
        method<&I::PortWrite>("PortWrite", {"DeviceAddress", "AddressPointer", "Value"}),
        method_with_result<&I::PortRead>("PortRead", {"DeviceAddress", "AddressPointer"}),
        put<&I::put_SMBusBaseAddress>("SMBusBaseAddress"),
        get<&I::get_SMBusBaseAddress>("SMBusBaseAddress"),
        put<&I::put_DeviceAddress>("DeviceAddress"),
        get<&I::get_DeviceAddress>("DeviceAddress"),
        put<&I::put_FrameDelay>("FrameDelay"),
        get<&I::get_FrameDelay>("FrameDelay"),
    };
    return table;
}

// EEPROM addresses are passed as a HighByte and LowByte pair; BlockWrite adds ByteCount and Data,
// and PageErase takes a CommandByte first and returns a result.
template <>
std::span<const Member> members_of<_EEPROM>() {
    using I = _EEPROM;
    static constexpr Member table[] = {
        method<&I::SetAddress>("SetAddress", {"HighByte", "LowByte"}),
        method_with_result<&I::BlockRead>("BlockRead", {"HighByte", "LowByte"}),
        method<&I::BlockWrite>("BlockWrite", {"HighByte", "LowByte", "ByteCount", "Data"}),
        method_with_result<&I::ReadByte>("ReadByte", {"HighByte", "LowByte"}),
        method<&I::WriteByte>("WriteByte", {"HighByte", "LowByte", "Data"}),
        method_with_result<&I::PageErase>("PageErase", {"CommandByte", "HighByte", "LowByte"}),
        put<&I::put_DeviceAddress>("DeviceAddress"),
        get<&I::get_DeviceAddress>("DeviceAddress"),
        method<&I::SetEEPROMAddress>("SetEEPROMAddress", {"HighByte", "LowByte"}),
        method_with_result<&I::Portin>("Portin", {"CurrentPortAddress"}),
        method<&I::Portout>("Portout", {"CurrentPortAddress", "Value"}),
        put<&I::put_DataInverted>("DataInverted"),
        get<&I::get_DataInverted>("DataInverted"),
        put<&I::put_FrameDelay>("FrameDelay"),
        get<&I::get_FrameDelay>("FrameDelay"),
        put<&I::put_Delay>("Delay"),
        get<&I::get_Delay>("Delay"),
        put<&I::put_RelativeDelayOn>("RelativeDelayOn"),
        get<&I::get_RelativeDelayOn>("RelativeDelayOn"),
    };
    return table;
}

template <>
std::span<const Member> members_of<_USB>() {
    using I = _USB;
    // Two methods, each with no arguments and no result.
    static constexpr Member table[] = {method<&I::OpenUSBPort>("OpenUSBPort"), method<&I::CloseUSBPort>("CloseUSBPort")};
    return table;
}

// The data register adds an EEPROM object property to the Value byte it shares with the status and
// control tables.
template <>
std::span<const Member> members_of<_DataPort>() {
    using I = _DataPort;
    static constexpr Member table[] = {
        get<&I::get_EEPROM>("EEPROM"), putref<&I::putref_EEPROM>("EEPROM"),
        put<&I::put_Value>("Value"),   get<&I::get_Value>("Value"),
    };
    return table;
}

// The status register exposes only the Value byte, read with get and written with put.
template <>
std::span<const Member> members_of<_StatusPort>() {
    using I = _StatusPort;
    static constexpr Member table[] = {put<&I::put_Value>("Value"), get<&I::get_Value>("Value")};
    return table;
}

// Same shape as the status table; only the interface differs.
template <>
std::span<const Member> members_of<_ControlPort>() {
    using I = _ControlPort;
    static constexpr Member table[] = {put<&I::put_Value>("Value"), get<&I::get_Value>("Value")};
    return table;
}

// AdapterCount is read-only, and the four adapter queries each take an Index and return a result.
// BusNumber can be read and written, and PortRead and PortWrite use the same argument names as the
// _SMBus table.
template <>
std::span<const Member> members_of<_I2CBus>() {
    using I = _I2CBus;
    static constexpr Member table[] = {
        get<&I::get_AdapterCount>("AdapterCount"),
        method_with_result<&I::AdapterNumber>("AdapterNumber", {"Index"}),
        method_with_result<&I::AdapterName>("AdapterName", {"Index"}),
        method_with_result<&I::AdapterKind>("AdapterKind", {"Index"}),
        method_with_result<&I::AdapterFunctionality>("AdapterFunctionality", {"Index"}),
        put<&I::put_BusNumber>("BusNumber"),
        get<&I::get_BusNumber>("BusNumber"),
        method_with_result<&I::PortRead>("PortRead", {"DeviceAddress", "AddressPointer"}),
        method<&I::PortWrite>("PortWrite", {"DeviceAddress", "AddressPointer", "Value"}),
    };
    return table;
}

}  // namespace vela::com
