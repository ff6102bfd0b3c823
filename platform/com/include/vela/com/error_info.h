#pragma once
// The text behind a failure. A server sets it just before it returns a failing HRESULT; the client
// reads it right after the call. It belongs to the calling thread.

#include <exception>
#include <string>

#include "vela/com/hresult.h"

namespace vela::com {

void set_error_description(std::string text);
std::string error_description();
void clear_error_description();

// A failure caught inside a server as the HRESULT its caller gets, its text set as the error
// description: a com::Error gives its own code, a platform setting that cannot be used
// (vela::settings::SettingError) E_BAD_ENVIRONMENT, no memory E_OUTOFMEMORY, anything else E_FAIL.
HRESULT failure_of(const std::exception& failure) noexcept;

// "REGDB_E_CLASSNOTREG (0x80040154): class not registered" for a known code, "0x8000ABCD" otherwise.
std::string describe(HRESULT code);

}  // namespace vela::com
