#include "com/printer_port.h"

#include "com/eeprom_object.h"
#include "com/member_tables.h"
#include "com/object_property.h"
#include "com/register_ports.h"
#include "com/smbus_protocall_object.h"
#include "port/checked.h"
#include "port/port_service.h"
#include "port/port_state.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

using com::ComPtr;
using com::guarded;
using com::guarded_get;

PrinterPort::PrinterPort() {
    take_port_inventory();
    engine_ = com::make_object<SMBusProtocallObject>();
    data_port_ = com::make_object<DataPort>();
    status_port_ = com::make_object<StatusPort>();
    control_port_ = com::make_object<ControlPort>();
    eeprom_ = com::make_object<EEPROM>();
}

PrinterPort::~PrinterPort() {
    eeprom_.reset();
    engine_.reset();
    data_port_.reset();
    status_port_.reset();
    control_port_.reset();
}

// An object property: get hands out the held reference as it is, putref replaces it.
VELA_OBJECT_PROPERTY(PrinterPort, SMBusProtocall, _SMBusProtocall, engine_)
VELA_OBJECT_PROPERTY(PrinterPort, DataPort, _DataPort, data_port_)
VELA_OBJECT_PROPERTY(PrinterPort, StatusPort, _StatusPort, status_port_)
VELA_OBJECT_PROPERTY(PrinterPort, ControlPort, _ControlPort, control_port_)

// The EEPROM property recreates a driver when a client emptied it.
HRESULT PrinterPort::get_EEPROM(_EEPROM** value) {
    return guarded_get("get_EEPROM", value, [&] {
        if (!eeprom_) eeprom_ = com::make_object<EEPROM>();
        return eeprom_.copy_out();
    });
}

HRESULT PrinterPort::putref_EEPROM(_EEPROM* value) {
    return guarded("putref_EEPROM", [&] { eeprom_ = ComPtr<_EEPROM>(value); });
}

HRESULT PrinterPort::put_DeviceAddress(uint8_t value) {
    return guarded("put_DeviceAddress", [&] { port_state().DeviceAddress = value; });
}

HRESULT PrinterPort::get_DeviceAddress(uint8_t* value) {
    return guarded_get("get_DeviceAddress", value, [] { return port_state().DeviceAddress; });
}

// Only the shared flag: the engine's and the drivers' line codes follow their own lets.
HRESULT PrinterPort::put_DataInverted(VARIANT_BOOL value) {
    return guarded("put_DataInverted", [&] { port_state().DataInvertedFlag = uint8_t(value & 0xFF); });
}

HRESULT PrinterPort::get_DataInverted(VARIANT_BOOL* value) {
    return guarded_get("get_DataInverted", value, [] { return to_variant_bool(port_state().DataInvertedFlag != 0); });
}

// Counts afresh, rereads the selected port's base, then selects the port with that address.
HRESULT PrinterPort::put_PortAddress(int16_t value) {
    return guarded("put_PortAddress", [&] {
        PortState& s = port_state();
        s.PortCount = port_service().GetParallelPortCount();
        if (s.PortCount > 0)
            if (const auto base = reported_port_base(s.PortAddressIndex + 1)) s.PortAddress = *base;
        SelectPortByAddress(value);
    });
}

HRESULT PrinterPort::get_PortAddress(int16_t* value) {
    return guarded_get("get_PortAddress", value, [] { return port_state().PortAddress; });
}

HRESULT PrinterPort::get_PrinterPortsDetected(uint8_t* value) {
    return guarded_get("get_PrinterPortsDetected", value, [] { return port_service().GetParallelPortCount(); });
}

HRESULT PrinterPort::put_PortAddressIndex(uint8_t value) {
    return guarded("put_PortAddressIndex", [&] {
        PortState& s = port_state();
        s.PortAddressIndex = value;
        if (s.PortCount == 0 || value + 1 > s.PortCount) return;
        if (s.PortsBeyondIoSpace.count(uint8_t(value + 1))) reported_port_base(value + 1);  // names the port
        // A recount may have found more ports than the table taken at creation holds.
        if (value >= s.PortAddresses.size()) com::raise_subscript_out_of_range();
        s.PortAddress = s.PortAddresses[value];
    });
}

HRESULT PrinterPort::get_PortAddressIndex(uint8_t* value) {
    return guarded_get("get_PortAddressIndex", value, [] { return port_state().PortAddressIndex; });
}

}  // namespace vela::comlib
