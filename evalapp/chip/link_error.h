#pragma once
// A failure the library reported on the way to the chip, with the text that names it.

#include <string>

#include "chip/failure.h"
#include "vela/com/hresult.h"

namespace evalapp::chip {

class LinkError : public Failure {
public:
    LinkError(HRESULT code, const std::string& text, std::string reason = {})
        : Failure(FailureKind::io, text), code_(code), reason_(reason.empty() ? text : std::move(reason)) {}
    HRESULT code() const { return code_; }
    // What went wrong in the library's own words ("InByte: /dev/parport0 is busy: ...").
    const std::string& reason() const { return reason_; }

private:
    HRESULT code_;
    std::string reason_;
};

// An access refused because another one is still on the bus: a library wait let the event
// loop run in the middle of a transfer, and this access came from there.
class ChipBusy : public LinkError {
public:
    using LinkError::LinkError;
};

// A platform setting (VELA_*, XDG_RUNTIME_DIR) or the virtual board it names that the
// library cannot use: no fault of the link, and nothing a retry cures. Its reason() is the
// setting's one line, which names the variable and says what to do.
inline bool is_setting_failure(const LinkError& error) { return error.code() == E_BAD_ENVIRONMENT; }

// Throws LinkError when `hr` failed; `what` says which call it was. A setting failure goes to
// the handler installed first, if any (an executable that ends there, as the program does);
// when it returns, or none is installed, it is thrown too.
void check(HRESULT hr, const char* what);

using SettingFailureHandler = void (*)(const std::string& line);
void set_setting_failure_handler(SettingFailureHandler handler);

}  // namespace evalapp::chip
