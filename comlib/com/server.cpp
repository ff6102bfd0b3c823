// The library file's entry points: class factories for every class of the surface, and its
// registration (class identifiers, ProgIDs VelaCom.<Class>, this file, the VelaCom 2.1 type library).

#include "com/host_adapter.h"
#include "com/usb.h"
#include "com/vela_com_port.h"
#include "eeprom/eeprom.h"
#include "port/printer_port.h"
#include "port/register_ports.h"
#include "smbus/smbus_protocall_object.h"
#include "vela/com/activation.h"
#include "vela/com/class_factory.h"

namespace {

using namespace vela::comlib;
using namespace vela::velacom;
using vela::com::create_object;

constexpr vela::com::ServedClass kClasses[] = {
    {CLSID_VelaComPort, "VelaComPort", create_object<VelaComPort>},
    {CLSID_PrinterPort, "PrinterPort", create_object<PrinterPort>},
    {CLSID_SMBusProtocall, "SMBusProtocall", create_object<SMBusProtocallObject>},
    {CLSID_SMBus, "SMBus", create_object<SMBus>},
    {CLSID_EEPROM, "EEPROM", create_object<EEPROM>},
    {CLSID_USB, "USB", create_object<USB>},
    {CLSID_DataPort, "DataPort", create_object<DataPort>},
    {CLSID_StatusPort, "StatusPort", create_object<StatusPort>},
    {CLSID_ControlPort, "ControlPort", create_object<ControlPort>},
};

constexpr std::string_view kProgIdPrefix = "VelaCom";

const vela::com::registry::TypeLibEntry kTypeLibrary{LIBID_VelaCom, kTypeLibraryMajor, kTypeLibraryMinor, "VelaCom"};

}  // namespace

#define VELA_EXPORT extern "C" __attribute__((visibility("default")))

VELA_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
    return vela::com::get_class_object(kClasses, clsid, iid, object);
}

VELA_EXPORT HRESULT DllCanUnloadNow() { return vela::com::can_unload_now(); }

VELA_EXPORT HRESULT DllRegisterServer() {
    if (const HRESULT hr = vela::com::register_server(kClasses, kProgIdPrefix, kClasses); FAILED(hr)) return hr;
    return vela::com::registry::register_type_library(kTypeLibrary);
}

VELA_EXPORT HRESULT DllUnregisterServer() {
    const HRESULT classes = vela::com::unregister_server(kClasses, kProgIdPrefix, kClasses);
    const HRESULT library = vela::com::registry::unregister_type_library(kTypeLibrary);
    return FAILED(classes) ? classes : library;
}
