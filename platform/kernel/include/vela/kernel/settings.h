#pragma once
// The platform's settings. They are environment variables read here and nowhere else;
// the system's own code never sees them. A malformed value stops the process with a
// message naming the variable and the bad part: nothing falls back silently.

#include <optional>
#include <string>
#include <string_view>

#include "vela/kernel/version.h"

namespace vela::settings {

enum class Devices { hardware, virtual_board };

const kernel::OsIdentity& os();              // VELA_OS, default 98se
Devices devices();                           // VELA_DEVICES, default hardware
std::optional<std::string> virtual_board();  // VELA_VIRTUAL_BOARD, unset: the default topology
std::optional<std::string> trace_path();     // VELA_TRACE, unset: no trace
std::string com_registry_path();             // VELA_COM_REGISTRY, default under $XDG_DATA_HOME

// Throws std::invalid_argument naming the bad value.
Devices parse_devices(std::string_view text);

// Prints "VARIABLE: problem" and ends the process with exit code 2.
[[noreturn]] void stop(std::string_view variable, std::string_view problem);

}  // namespace vela::settings
