/*
 * Provides the helpers that every surface test shares. The binary folder comes from
 * /proc/self/exe, and regsvr is run from that folder. LibrarySurface registers the library once
 * per suite into a fresh scratch registry. `machine()` rebuilds the virtual machine and the
 * pretended system, and TearDown clears the kernel's version substitution.
 */
#include "surface_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "library_fixture.h"
#include "virtual_machine.h"

namespace vela::test {

std::string binary_folder() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

int run_regsvr(const std::string& arguments) {
    const std::string command = binary_folder() + "/regsvr " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // -1 when regsvr did not exit normally, for example when it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void LibrarySurface::SetUpTestSuite() {
    const std::string registry = scratch_path("surface-registry");
    // Removing any earlier registry file means registration starts from an empty registry.
    std::filesystem::remove(registry);
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    ASSERT_EQ(run_regsvr(binary_folder() + "/libVelaComPort01.so"), 0);
}

void LibrarySurface::machine(std::string_view topology, std::string_view os) {
    world_ = &use_virtual_machine(topology);
    pretend_os(os);
}

void LibrarySurface::TearDown() { kernel::substitute_version(nullptr); }

}  // namespace vela::test
