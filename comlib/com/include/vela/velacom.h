/*
 * Declares the binary contract of the library: ten dual interfaces as abstract structs, ten class
 * identifiers, and the type library's identifier and version. EEPROM, SMBus and I2CBus derive from
 * their interfaces through com::Dispatched, and the table in classes.cpp takes the CLSIDs and
 * version from here. Each kIids array lists the interface identifiers its interface carries.
 * Because clients call by vtable position, new members can only be appended after the last one,
 * and an existing member's parameters cannot change.
 */
#pragma once
// VelaComPort01's binary surface: the interfaces every client binds to by member position,
// and the class and interface identifiers. Each interface is a dual interface: IUnknown's
// three members, IDispatch's four, then its own in the order below. Properties come as
// put then get (values) or get then putref (objects); a result is the last, out, parameter.

#include <cstdint>

#include "vela/com/dispatch.h"
#include "vela/com/guid.h"
#include "vela/com/types.h"

// These are declared ahead because the interfaces name each other as property types before their
// definitions; for example, _VelaComPort's PrinterPort property uses _PrinterPort.
struct _VelaComPort;
struct _PrinterPort;
struct _SMBusProtocall;
struct _SMBus;
struct _EEPROM;
struct _USB;
struct _DataPort;
struct _StatusPort;
struct _ControlPort;
struct _I2CBus;

namespace vela::velacom {
using com::guid;
// Class identifiers are what clients create objects by, so a changed value is a different class to
// every existing client.
inline constexpr CLSID CLSID_VelaComPort = guid("{3A5C10E2-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_PrinterPort = guid("{3A5C10E0-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_SMBusProtocall = guid("{3A5C10DE-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_SMBus = guid("{3A5C10D2-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_EEPROM = guid("{3A5C10D6-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_USB = guid("{3A5C10D4-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_DataPort = guid("{3A5C10D8-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_StatusPort = guid("{3A5C10DA-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_ControlPort = guid("{3A5C10DC-7D21-4E8A-9B36-5F0C2A81D947}");
inline constexpr CLSID CLSID_I2CBus = guid("{8AEB4BC4-6E12-4927-A4CA-ECFDA50E1F0D}");
// This is the type library's identity; classes.cpp builds the library from it and the two version
// numbers below.
inline constexpr GUID LIBID_VelaCom = guid("{E81F4A62-2C95-4B0E-93D7-0A6C5E1F8B34}");
// Major 2 and minor 1. classes.cpp passes both into the type library description, so a change here
// changes the version clients read.
inline constexpr uint16_t kTypeLibraryMajor = 2;
inline constexpr uint16_t kTypeLibraryMinor = 1;
}  // namespace vela::velacom

// Interface identifiers: the current one first, then the earlier one the object also answers to.
#define VELACOM_IIDS(...) static constexpr IID kIids[] = {__VA_ARGS__};

// IUnknown's three members and IDispatch's four come first, so get_PrinterPort sits at vtable slot
// 7 counting from 0, and get_PortType at slot 14.
struct _VelaComPort : IDispatch {
    // A single identifier here: this interface answers to no earlier one.
    VELACOM_IIDS(vela::com::guid("{3A5C10E1-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT get_PrinterPort(_PrinterPort** value) = 0;
    virtual HRESULT putref_PrinterPort(_PrinterPort* value) = 0;
    virtual HRESULT get_USB(_USB** value) = 0;
    virtual HRESULT putref_USB(_USB* value) = 0;
    virtual HRESULT get_SMBus(_SMBus** value) = 0;
    virtual HRESULT putref_SMBus(_SMBus* value) = 0;
    virtual HRESULT put_PortType(int16_t value) = 0;
    virtual HRESULT get_PortType(int16_t* value) = 0;
};

struct _PrinterPort : IDispatch {
    // Dropping the second identifier would turn away clients built against the earlier interface.
    VELACOM_IIDS(vela::com::guid("{C4E2907C-1B7F-4C93-A2D5-7E4061B3F829}"),
                 vela::com::guid("{3A5C10DF-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT get_EEPROM(_EEPROM** value) = 0;
    virtual HRESULT putref_EEPROM(_EEPROM* value) = 0;
    virtual HRESULT put_DeviceAddress(uint8_t value) = 0;
    virtual HRESULT get_DeviceAddress(uint8_t* value) = 0;
    virtual HRESULT put_DataInverted(VARIANT_BOOL value) = 0;
    virtual HRESULT get_DataInverted(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_PortAddress(int16_t value) = 0;
    virtual HRESULT get_PortAddress(int16_t* value) = 0;
    virtual HRESULT get_SMBusProtocall(_SMBusProtocall** value) = 0;
    virtual HRESULT putref_SMBusProtocall(_SMBusProtocall* value) = 0;
    virtual HRESULT get_DataPort(_DataPort** value) = 0;
    virtual HRESULT putref_DataPort(_DataPort* value) = 0;
    virtual HRESULT get_StatusPort(_StatusPort** value) = 0;
    virtual HRESULT putref_StatusPort(_StatusPort* value) = 0;
    virtual HRESULT get_ControlPort(_ControlPort** value) = 0;
    virtual HRESULT putref_ControlPort(_ControlPort* value) = 0;
    // Read-only: a get with no put.
    virtual HRESULT get_PrinterPortsDetected(uint8_t* value) = 0;
    virtual HRESULT put_PortAddressIndex(uint8_t value) = 0;
    virtual HRESULT get_PortAddressIndex(uint8_t* value) = 0;
};

struct _SMBusProtocall : IDispatch {
    VELACOM_IIDS(vela::com::guid("{C4E2907B-1B7F-4C93-A2D5-7E4061B3F829}"),
                 vela::com::guid("{3A5C10DD-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT put_Delay(float value) = 0;
    virtual HRESULT get_Delay(float* value) = 0;
    virtual HRESULT put_RepeatedStart(VARIANT_BOOL value) = 0;
    virtual HRESULT get_RepeatedStart(VARIANT_BOOL* value) = 0;
    virtual HRESULT Portin(int16_t CurrentPortAddress, uint8_t* result) = 0;
    virtual HRESULT Portout(int16_t CurrentPortAddress, uint8_t Value) = 0;
    virtual HRESULT put_AddressPointer(uint8_t value) = 0;
    virtual HRESULT get_AddressPointer(uint8_t* value) = 0;
    virtual HRESULT put_BitsToStayHigh(uint8_t value) = 0;
    virtual HRESULT get_BitsToStayHigh(uint8_t* value) = 0;
    virtual HRESULT put_TotalSpeed(int16_t value) = 0;
    virtual HRESULT get_TotalSpeed(int16_t* value) = 0;
    virtual HRESULT put_ThereWasNoAck(VARIANT_BOOL value) = 0;
    virtual HRESULT get_ThereWasNoAck(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_PortAddress(int16_t value) = 0;
    virtual HRESULT get_PortAddress(int16_t* value) = 0;
    virtual HRESULT put_DeviceAddress(uint8_t value) = 0;
    virtual HRESULT get_DeviceAddress(uint8_t* value) = 0;
    virtual HRESULT put_DataInverted(VARIANT_BOOL value) = 0;
    virtual HRESULT get_DataInverted(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_CheckForAck(VARIANT_BOOL value) = 0;
    virtual HRESULT get_CheckForAck(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_OrBits(uint8_t value) = 0;
    virtual HRESULT get_OrBits(uint8_t* value) = 0;
    virtual HRESULT Ack() = 0;
    virtual HRESULT PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) = 0;
    virtual HRESULT NAck() = 0;
    // Both arguments are passed by pointer as in-out parameters, unlike _SMBus's PortWrite, which
    // takes plain values.
    virtual HRESULT PortWrite(uint8_t DeviceAddress, uint8_t* AddressPointer /*in-out*/, uint8_t* Data /*in-out*/) = 0;
    virtual HRESULT PreStart() = 0;
    virtual HRESULT ReadData(uint8_t* result) = 0;
    virtual HRESULT StartBit() = 0;
    virtual HRESULT StopBit() = 0;
    virtual HRESULT WriteData(uint8_t* Data /*in-out*/) = 0;
    virtual HRESULT Detect(int16_t port, int16_t* result) = 0;
    virtual HRESULT put_RelativeDelayOn(VARIANT_BOOL value) = 0;
    virtual HRESULT get_RelativeDelayOn(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_FrameDelay(float value) = 0;
    // There are 38 own members after IDispatch's, so get_FrameDelay sits at slot 44 and a new
    // member would go after it, at slot 45.
    virtual HRESULT get_FrameDelay(float* value) = 0;
};

// PortWrite comes before PortRead here but after it in _I2CBus, so the two interfaces do not share
// a vtable layout.
struct _SMBus : IDispatch {
    VELACOM_IIDS(vela::com::guid("{C4E2907D-1B7F-4C93-A2D5-7E4061B3F829}"),
                 vela::com::guid("{3A5C10D1-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT PortWrite(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t Value) = 0;
    virtual HRESULT PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) = 0;
    virtual HRESULT put_SMBusBaseAddress(int32_t value) = 0;
    virtual HRESULT get_SMBusBaseAddress(int32_t* value) = 0;
    virtual HRESULT put_DeviceAddress(uint8_t value) = 0;
    virtual HRESULT get_DeviceAddress(uint8_t* value) = 0;
    virtual HRESULT put_FrameDelay(float value) = 0;
    virtual HRESULT get_FrameDelay(float* value) = 0;
};

struct _EEPROM : IDispatch {
    VELACOM_IIDS(vela::com::guid("{C4E2907A-1B7F-4C93-A2D5-7E4061B3F829}"),
                 vela::com::guid("{3A5C10D5-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT SetAddress(uint8_t HighByte, uint8_t LowByte) = 0;
    // EEPROM fills the result with a VT_ARRAY | VT_UI1 vector indexed from 0, or leaves it
    // VT_EMPTY.
    virtual HRESULT BlockRead(uint8_t HighByte, uint8_t LowByte, VARIANT* result) = 0;
    // EEPROM takes *ByteCount bytes from the front of Data, which may be a byte array or a
    // reference to a variant that holds one. A count beyond the array's length is a
    // subscript-out-of-range error.
    virtual HRESULT BlockWrite(uint8_t HighByte, uint8_t LowByte, uint8_t* ByteCount /*in-out*/,
                               VARIANT* Data /*in-out*/) = 0;
    virtual HRESULT ReadByte(uint8_t HighByte, uint8_t LowByte, uint8_t* result) = 0;
    virtual HRESULT WriteByte(uint8_t HighByte, uint8_t LowByte, uint8_t Data) = 0;
    // EEPROM sets the result to VARIANT_FALSE in every case.
    virtual HRESULT PageErase(uint8_t CommandByte, uint8_t HighByte, uint8_t LowByte, VARIANT_BOOL* result) = 0;
    virtual HRESULT put_DeviceAddress(uint8_t value) = 0;
    virtual HRESULT get_DeviceAddress(uint8_t* value) = 0;
    virtual HRESULT SetEEPROMAddress(uint8_t HighByte, uint8_t LowByte) = 0;
    // Port addresses are int16_t: 0x378 fits, but an address above 0x7FFF would arrive negative.
    virtual HRESULT Portin(int16_t CurrentPortAddress, int16_t* result) = 0;
    virtual HRESULT Portout(int16_t CurrentPortAddress, int16_t Value) = 0;
    virtual HRESULT put_DataInverted(VARIANT_BOOL value) = 0;
    virtual HRESULT get_DataInverted(VARIANT_BOOL* value) = 0;
    virtual HRESULT put_FrameDelay(float value) = 0;
    virtual HRESULT get_FrameDelay(float* value) = 0;
    virtual HRESULT put_Delay(int16_t value) = 0;
    virtual HRESULT get_Delay(int16_t* value) = 0;
    virtual HRESULT put_RelativeDelayOn(VARIANT_BOOL value) = 0;
    // This is the 19th own member, at slot 25; new members go after it.
    virtual HRESULT get_RelativeDelayOn(VARIANT_BOOL* value) = 0;
};

struct _USB : IDispatch {
    // Only two members, at vtable slots 7 and 8, and neither carries data.
    VELACOM_IIDS(vela::com::guid("{3A5C10D3-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT OpenUSBPort() = 0;
    virtual HRESULT CloseUSBPort() = 0;
};

// Of the three port interfaces, only DataPort has an EEPROM property, placed before its Value.
struct _DataPort : IDispatch {
    VELACOM_IIDS(vela::com::guid("{3A5C10D7-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT get_EEPROM(_EEPROM** value) = 0;
    virtual HRESULT putref_EEPROM(_EEPROM* value) = 0;
    virtual HRESULT put_Value(uint8_t value) = 0;
    virtual HRESULT get_Value(uint8_t* value) = 0;
};

// StatusPort and ControlPort have the same layout, a put and a get of one byte, but distinct
// identifiers.
struct _StatusPort : IDispatch {
    VELACOM_IIDS(vela::com::guid("{3A5C10D9-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT put_Value(uint8_t value) = 0;
    virtual HRESULT get_Value(uint8_t* value) = 0;
};

struct _ControlPort : IDispatch {
    VELACOM_IIDS(vela::com::guid("{3A5C10DB-7D21-4E8A-9B36-5F0C2A81D947}"))
    virtual HRESULT put_Value(uint8_t value) = 0;
    virtual HRESULT get_Value(uint8_t* value) = 0;
};

// Any I2C adapter of the machine, chosen by its kernel number (N of /dev/i2c-N): the chipset's
// SMBus, a USB-I2C bridge or another. A class of its own, so that no interface above changes.
//   AdapterCount       lists the adapters anew and gives how many there are
//   Adapter*(Index)    of that listing, from 0: N, the kernel's name, the kind (below) and the
//                      kernel's I2C_FUNCS bits (-1: the device file could not be opened to ask)
//   BusNumber          the adapter PortRead and PortWrite use; -1 in a new object
//   PortRead/Write     a register of the device at a 7-bit address on that adapter
enum I2CAdapterKind : int16_t { I2CAdapterChipset = 0, I2CAdapterUsb = 1, I2CAdapterOther = 2 };

// A single identifier, since no earlier interface precedes this one.
struct _I2CBus : IDispatch {
    VELACOM_IIDS(vela::com::guid("{5AAF7BCC-0BA7-41E0-8548-09D797977378}"))
    virtual HRESULT get_AdapterCount(int16_t* value) = 0;
    virtual HRESULT AdapterNumber(int16_t Index, int32_t* result) = 0;
    virtual HRESULT AdapterName(int16_t Index, BSTR* result) = 0;
    virtual HRESULT AdapterKind(int16_t Index, int16_t* result) = 0;
    virtual HRESULT AdapterFunctionality(int16_t Index, int32_t* result) = 0;
    virtual HRESULT put_BusNumber(int32_t value) = 0;
    virtual HRESULT get_BusNumber(int32_t* value) = 0;
    virtual HRESULT PortRead(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t* result) = 0;
    virtual HRESULT PortWrite(uint8_t DeviceAddress, uint8_t AddressPointer, uint8_t Value) = 0;
};

#undef VELACOM_IIDS
