#pragma once
// The virtual machine is one per process and its parts share state that no bus owns: the
// simulated clock, the shared state file's lock bookkeeping, the line trace. Every access of a
// bus (a port register, a claim, a controller's transaction) holds this lock while it touches
// the machine, so that buses can be driven from several threads at once. The bus's own time
// (bus_time.h) is spent before, outside the lock: buses still overlap in time as real ones do.
//
// A test that looks into the machine (a chip's registers, the clock) while other threads drive
// it holds the lock too.

#include <mutex>

namespace sim {

std::mutex& machine_lock();

}  // namespace sim
