#pragma once
// DataPort, StatusPort and ControlPort: byte access to one register of the selected port
// (base + 0, + 1, + 2) as classes of the surface (port/register_access.h does the access).

#include "vela/com/com_ptr.h"
#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

template <class Interface, int Offset>
class RegisterPort : public com::Dispatched<Interface> {
public:
    HRESULT put_Value(uint8_t value) override;
    HRESULT get_Value(uint8_t* value) override;
};

using StatusPort = RegisterPort<_StatusPort, 1>;
using ControlPort = RegisterPort<_ControlPort, 2>;

class DataPort final : public RegisterPort<_DataPort, 0> {
public:
    DataPort();
    HRESULT get_EEPROM(_EEPROM** value) override;
    HRESULT putref_EEPROM(_EEPROM* value) override;

private:
    com::ComPtr<_EEPROM> eeprom_;
};

}  // namespace vela::comlib
