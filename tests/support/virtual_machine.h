#pragma once
// Every test that talks to devices runs against the virtual machine, through the real
// port service. This puts the machine (and the library's process-wide state) back to a known start.

#include <string>
#include <string_view>

#include "sim/world.h"

namespace vela::test {

// Selects the virtual devices for this process and rebuilds the machine from the topology.
sim::World& use_virtual_machine(std::string_view topology = sim::kDefaultTopology);

// A path for a scratch file under the test's temporary directory.
std::string scratch_path(std::string_view name);

}  // namespace vela::test
