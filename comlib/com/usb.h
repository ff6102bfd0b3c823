#pragma once
// USB: a placeholder for a medium this system does not speak; its members succeed and do nothing.

#include "vela/com/dispatch_table.h"
#include "vela/velacom.h"

namespace vela::comlib {

class USB final : public com::Dispatched<_USB> {
public:
    HRESULT OpenUSBPort() override;
    HRESULT CloseUSBPort() override;
};

}  // namespace vela::comlib
