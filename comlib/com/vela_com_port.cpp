/*
 * Builds the root object's three child objects in the constructor and keeps PortType as a plain
 * stored number, read and written through guarded calls.
 */
#include "com/vela_com_port.h"

#include "com/host_adapter.h"
#include "com/member_tables.h"
#include "com/object_property.h"
#include "com/printer_port.h"
#include "com/usb.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

using com::ComPtr;
using com::guarded;
using com::guarded_get;

VelaComPort::VelaComPort()
    : smbus_(com::make_object<SMBus>()), usb_(com::make_object<USB>()), printer_port_(com::make_object<PrinterPort>()) {}

// Releases the children in the order USB, SMBus, printer port; member destruction alone would run
// in reverse declaration order instead.
VelaComPort::~VelaComPort() {
    usb_.reset();
    smbus_.reset();
    printer_port_.reset();
}

VELA_OBJECT_PROPERTY(VelaComPort, PrinterPort, _PrinterPort, printer_port_)
VELA_OBJECT_PROPERTY(VelaComPort, USB, _USB, usb_)
VELA_OBJECT_PROPERTY(VelaComPort, SMBus, _SMBus, smbus_)

HRESULT VelaComPort::put_PortType(int16_t value) { return guarded("put_PortType", [&] { PortType_ = value; }); }
HRESULT VelaComPort::get_PortType(int16_t* value) {
    return guarded_get("get_PortType", value, [&] { return PortType_; });
}

}  // namespace vela::comlib
