#pragma once
// The runtime reads the platform's settings (the registry files' paths) at each call. A setting
// that names nothing usable comes back as E_BAD_ENVIRONMENT with its line as the error
// description; it never leaves the runtime as an exception.

#include "vela/com/error_info.h"
#include "vela/kernel/settings.h"

namespace vela::com::detail {

template <class Body>
HRESULT setting_guarded(Body&& body) {
    try {
        return body();
    } catch (const settings::SettingError& e) {
        return failure_of(e);
    }
}

}  // namespace vela::com::detail
