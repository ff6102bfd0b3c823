/*
 * Wraps a single register read or write in its own claim and release of the shared port.
 */
#include "port/register_access.h"

#include "port/checked.h"
#include "port/port_service.h"
#include "port/port_state.h"

namespace vela::comlib {

uint8_t read_port_register(int offset) {
    uint8_t value = 0;
    if (ClaimPort()) value = port_service().InByte(register_address(port_state().PortAddress, offset));
    // Runs whether or not the claim was granted, because ClaimPort marks the port claimed even
    // when refused.
    ReleasePort();
    return value;
}

void write_port_register(int offset, uint8_t value) {
    if (ClaimPort()) port_service().OutByte(register_address(port_state().PortAddress, offset), value);
    ReleasePort();
}

}  // namespace vela::comlib
