/*
 * Selects the virtual devices for this process and rebuilds its machine; scratch_path hands out
 * files in a per-process temporary folder, created when first needed.
 */
#include "virtual_machine.h"

#include <cstdlib>
#include <filesystem>

namespace vela::test {

sim::World& use_virtual_machine(std::string_view topology) {
    setenv("VELA_DEVICES", "virtual", 1);
    return sim::reset_process_world(topology);
}

std::string scratch_path(std::string_view name) {
    const auto dir = std::filesystem::temp_directory_path() / ("vela-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

}  // namespace vela::test
