#pragma once
// The virtual machine the port and host SMBus services drive with VELA_DEVICES=virtual.

#include "sim/world.h"

namespace vela {

// The process's one virtual machine (sim::process_world), built at first use from
// VELA_VIRTUAL_BOARD (unset: the default topology), VELA_VIRTUAL_STATE (the chips and memories
// shared through a file of the user's, board_state_path.h, unless private) and VELA_TRACE.
// A bad setting, or a state file or folder that cannot be used, throws
// settings::SettingError naming the variable and the bad part, and no world is kept: the next
// call tries again. A trace path that is not a regular file, or a trace that cannot be written
// on, is reported naming VELA_TRACE and the process goes on untraced.
sim::World& virtual_world();

}  // namespace vela
