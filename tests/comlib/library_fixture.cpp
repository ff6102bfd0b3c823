/*
 * Puts the library on a fresh virtual machine: start rebinds the real port service, resets the
 * shared port state, pretends the OS, then takes the port inventory; TearDown drops the pretended
 * version and rebinds the service.
 */
#include "library_fixture.h"

#include <cstring>

#include "port/port_service.h"
#include "virtual_machine.h"

namespace vela::test {

void pretend_os(std::string_view os) {
    kernel::substitute_version(kernel::os_identity_named(os));
}

void LibraryOnVirtualMachine::start(std::string_view topology, std::string_view os) {
    world_ = &use_virtual_machine(topology);
    comlib::rebind_port_service("libparport2k.so");
    comlib::port_state() = comlib::PortState{};
    pretend_os(os);
    comlib::take_port_inventory();
}

void LibraryOnVirtualMachine::TearDown() {
    kernel::substitute_version(nullptr);
    // Undoes any rebinding a test made to another library.
    comlib::rebind_port_service("libparport2k.so");
}

}  // namespace vela::test
