#pragma once
// The platform's settings. They are environment variables read here and nowhere else;
// the system's own code never sees them. A malformed value is a SettingError naming the
// variable and the bad part: nothing falls back silently. The libraries hand it back to their
// caller (an HRESULT, an exception in Python); only an executable ends the process over it.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "vela/kernel/version.h"
#include "vela/text/quoted.h"

namespace vela::settings {

// A setting that cannot be used. what() is the one line "VARIABLE: problem", which names
// the variable, echoes the bad part quoted and, where it helps, says what to do.
class SettingError : public std::runtime_error {
public:
    SettingError(std::string_view variable, std::string_view problem);
    ~SettingError() override;
    const std::string& variable() const { return variable_; }

private:
    std::string variable_;
};

enum class Devices { hardware, virtual_board };

const kernel::OsIdentity& os();              // VELA_OS, default 98se
// Each accessor below throws SettingError for a malformed value.
// VELA_DEVICES, default hardware. With hardware, a VELA_TRACE or VELA_VIRTUAL_BOARD that is
// set is ignored, and the first call says so on stderr.
Devices devices();
std::optional<std::string> virtual_board();  // VELA_VIRTUAL_BOARD, unset: the default topology
std::optional<std::string> trace_path();     // VELA_TRACE, unset: no trace
// VELA_VIRTUAL_STATE, default shared: whether the virtual board's chips and memories are the
// ones every process of the user sees (shared), this process's own (private), or shared after
// being put back to power-up (reset).
enum class VirtualState { shared, private_board, reset };
VirtualState virtual_state();
// XDG_RUNTIME_DIR when it names an absolute path; unset, empty or relative: nullopt.
std::optional<std::string> runtime_dir();
std::string com_registry_path();             // VELA_COM_REGISTRY, default under $XDG_DATA_HOME
// VELA_COM_SYSTEM_REGISTRY: the registry every user reads after their own, written when the
// package is installed; default the installation's state folder (/var/lib/tmx7410-eval).
std::string com_system_registry_path();

// Throw std::invalid_argument naming the bad value.
Devices parse_devices(std::string_view text);
VirtualState parse_virtual_state(std::string_view text);

// A value from outside as a message shows it (vela/text/quoted.h).
using text::quoted;

// Prints "VARIABLE: problem" on stderr; the process goes on.
void warn(std::string_view variable, std::string_view problem);

}  // namespace vela::settings
