#include "library_fixture.h"

#include <cstring>

#include "port/port_service.h"
#include "virtual_machine.h"

namespace vela::test {

void pretend_os(std::string_view os) {
    const auto& id = kernel::os_identity_named(os);
    OSVERSIONINFOA record{};
    record.dwOSVersionInfoSize = sizeof record;
    record.dwMajorVersion = id.major;
    record.dwMinorVersion = id.minor;
    record.dwBuildNumber = id.build;
    record.dwPlatformId = id.platform;
    kernel::substitute_version(&record);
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
    comlib::rebind_port_service("libparport2k.so");
}

}  // namespace vela::test
