#pragma once
// A failed COM call as the extension raises it: velacom.ComError with the HRESULT and the
// server's own description (its IErrorInfo text).

#include <stdexcept>
#include <string>

#include "vela/com/hresult.h"

namespace velapy {

class ComFailure : public std::runtime_error {
public:
    ComFailure(std::string what, HRESULT code, std::string description);
    HRESULT code() const { return code_; }
    const std::string& description() const { return description_; }
    const std::string& call() const { return call_; }

private:
    std::string call_;
    HRESULT code_;
    std::string description_;
};

// A call on an object whose reference was given up (ValueError, as for a closed file).
class Released : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws ComFailure when `hr` failed, with the calling thread's error description.
void check(HRESULT hr, const std::string& what);

}  // namespace velapy
