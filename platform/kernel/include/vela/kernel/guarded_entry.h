#pragma once
// The C entry points of the platform's services never let an exception out: a failure becomes
// the entry's failure answer, and its text and kind the thread's last error of that service.

#include <cstdint>
#include <exception>
#include <new>
#include <string>

#include "vela/kernel/service_error.h"
#include "vela/kernel/settings.h"

namespace vela::kernel {

// The services are loaded with dlopen, and they keep this in the static TLS block
// (initial-exec), where every tool that walks a thread's storage finds it and the text it
// holds; LeakSanitizer trips over dynamically allocated TLS of loaded libraries. Only the
// string's few bytes take room there (the block's spare room for loaded libraries is small):
// its text, as long as a setting's line can be, lives on the heap.
struct LastError {
    std::string text;
    int32_t kind = VELA_SERVICE_FAILED;
    void set(const char* what, int32_t failure_kind) noexcept {
        kind = failure_kind;
        try {
            text = what;
        } catch (const std::bad_alloc&) {
            text.clear();  // no room for the reason: the failure itself still stands
        }
    }
};

#define VELA_SERVICE_LAST_ERROR thread_local vela::kernel::LastError __attribute__((tls_model("initial-exec")))

template <class Call, class Result>
Result guarded_entry(LastError& last_error, Call call, Result on_failure) {
    try {
        return call();
    } catch (const settings::SettingError& e) {
        last_error.set(e.what(), VELA_SERVICE_BAD_SETTING);
        return on_failure;
    } catch (const std::exception& e) {
        last_error.set(e.what(), VELA_SERVICE_FAILED);
        return on_failure;
    } catch (...) {
        last_error.set("a failure that names itself in no known way", VELA_SERVICE_FAILED);
        return on_failure;
    }
}

}  // namespace vela::kernel
