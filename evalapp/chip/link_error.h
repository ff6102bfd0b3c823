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

// Throws LinkError when `hr` failed; `what` says which call it was.
void check(HRESULT hr, const char* what);

}  // namespace evalapp::chip
