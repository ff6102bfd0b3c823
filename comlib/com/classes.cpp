/*
 * Registers the classes the library serves. A constant table pairs each class identifier with its
 * name, a factory that creates the implementing object, and a description of its default
 * interface, and served_classes hands that table out. server_type_library builds the type library
 * description once, from the same table, so a row added here shows up both in creation and in the
 * type library.
 */
#include "com/classes.h"

#include "com/eeprom_object.h"
#include "com/host_adapter.h"
#include "com/i2c_bus.h"
#include "com/member_tables.h"
#include "com/printer_port.h"
#include "com/register_ports.h"
#include "com/smbus_protocall_object.h"
#include "com/usb.h"
#include "com/vela_com_port.h"
#include "vela/com/type_library.h"

namespace vela::velacom {
namespace {

using namespace vela::comlib;
using com::create_object;
using com::describe;

// Every interface is hidden: clients browse the classes, not their underscore interfaces.
constexpr uint16_t kHidden = TYPEFLAG_FHIDDEN;

// Each row pairs a class with its default interface. The identifiers and interfaces come from
// velacom.h, so a new class needs its CLSID and interface declared there as well.
constexpr com::ServedClass kClasses[] = {
    {CLSID_VelaComPort, "VelaComPort", create_object<VelaComPort>, describe<_VelaComPort>("_VelaComPort", kHidden)},
    {CLSID_PrinterPort, "PrinterPort", create_object<PrinterPort>, describe<_PrinterPort>("_PrinterPort", kHidden)},
    {CLSID_SMBusProtocall, "SMBusProtocall", create_object<SMBusProtocallObject>,
     describe<_SMBusProtocall>("_SMBusProtocall", kHidden)},
    {CLSID_SMBus, "SMBus", create_object<SMBus>, describe<_SMBus>("_SMBus", kHidden)},
    {CLSID_EEPROM, "EEPROM", create_object<EEPROM>, describe<_EEPROM>("_EEPROM", kHidden)},
    {CLSID_USB, "USB", create_object<USB>, describe<_USB>("_USB", kHidden)},
    {CLSID_DataPort, "DataPort", create_object<DataPort>, describe<_DataPort>("_DataPort", kHidden)},
    {CLSID_StatusPort, "StatusPort", create_object<StatusPort>, describe<_StatusPort>("_StatusPort", kHidden)},
    {CLSID_ControlPort, "ControlPort", create_object<ControlPort>, describe<_ControlPort>("_ControlPort", kHidden)},
    {CLSID_I2CBus, "I2CBus", create_object<I2CBus>, describe<_I2CBus>("_I2CBus", kHidden)},
};

}  // namespace

// The span views a namespace-scope constant array, so it stays valid for the whole life of the
// program.
std::span<const com::ServedClass> served_classes() { return kClasses; }

}  // namespace vela::velacom

namespace vela::com {
const TypeLibraryDescription& server_type_library() {
    using namespace vela::velacom;
    // This is a function-local static: it is built on the first call (thread-safe in C++11) and
    // the same object is returned after that. The version is 2.1, taken from velacom.h's
    // constants.
    static const TypeLibraryDescription library{LIBID_VelaCom, "VelaCom", kTypeLibraryMajor, kTypeLibraryMinor,
                                                served_classes()};
    return library;
}
}  // namespace vela::com
