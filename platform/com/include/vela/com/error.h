#pragma once
// An error inside a library member: it ends the member and reaches the client as the
// member's result, with a text that says what went wrong.

#include <stdexcept>
#include <string>

#include "vela/com/hresult.h"

namespace vela::com {

class Error : public std::runtime_error {
public:
    Error(HRESULT code, const std::string& text) : std::runtime_error(text), code_(code) {}
    HRESULT code() const { return code_; }

private:
    HRESULT code_;
};

[[noreturn]] inline void raise_overflow() { throw Error(CTL_E_OVERFLOW, "Overflow"); }
[[noreturn]] inline void raise_subscript_out_of_range() {
    throw Error(CTL_E_SUBSCRIPTOUTOFRANGE, "Subscript out of range");
}
[[noreturn]] inline void raise_type_mismatch() { throw Error(CTL_E_TYPEMISMATCH, "Type mismatch"); }
[[noreturn]] inline void raise_invalid_argument(const std::string& why) {
    throw Error(CTL_E_ILLEGALFUNCTIONCALL, "Invalid procedure call or argument: " + why);
}

}  // namespace vela::com
