/*
 * Implements the Value property shared by the three register classes by passing the template's
 * Offset to the register access functions, and gives DataPort its own EEPROM driver at
 * construction.
 */
#include "com/register_ports.h"

#include "com/eeprom_object.h"
#include "com/member_tables.h"
#include "com/object_property.h"
#include "port/register_access.h"
#include "vela/com/guarded.h"

namespace vela::comlib {

template <class Interface, int Offset>
HRESULT RegisterPort<Interface, Offset>::put_Value(uint8_t value) {
    return com::guarded("put_Value", [&] { write_port_register(Offset, value); });
}

template <class Interface, int Offset>
HRESULT RegisterPort<Interface, Offset>::get_Value(uint8_t* value) {
    return com::guarded_get("get_Value", value, [] { return read_port_register(Offset); });
}

// The member definitions exist only in this file, so each offset used by the header's classes must
// be instantiated here or linking fails.
template class RegisterPort<_DataPort, 0>;
template class RegisterPort<_StatusPort, 1>;
template class RegisterPort<_ControlPort, 2>;

DataPort::DataPort() : eeprom_(com::make_object<EEPROM>()) {}

// Its own driver as held: no driver is made anew when a client emptied it.
VELA_OBJECT_PROPERTY(DataPort, EEPROM, _EEPROM, eeprom_)

}  // namespace vela::comlib
