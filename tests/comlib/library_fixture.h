#pragma once
// The library's lower layers over the virtual machine, through the real port service:
// a fresh machine, a zeroed port state and the inventory a printer port takes when created.

#include <gtest/gtest.h>

#include <string_view>

#include "port/port_state.h"
#include "sim/world.h"
#include "vela/kernel/version.h"

namespace vela::test {

class LibraryOnVirtualMachine : public testing::Test {
protected:
    void TearDown() override;

    // Rebuilds the machine and the port state; `os` is a VELA_OS name.
    void start(std::string_view topology = sim::kDefaultTopology, std::string_view os = "98se");
    sim::World& world() { return *world_; }
    sim::VirtualPort& port(std::size_t index) { return world_->port(index); }

private:
    sim::World* world_ = nullptr;
};

// Makes GetVersionExA answer as the named system.
void pretend_os(std::string_view os);

}  // namespace vela::test
