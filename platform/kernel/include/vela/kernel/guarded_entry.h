#pragma once
// The C entry points of the platform's services never let an exception out: a failure becomes
// the entry's failure answer, and its text the thread's last error of that service.

#include <cstdio>
#include <exception>

namespace vela::kernel {

// A fixed buffer rather than a string: the services are loaded with dlopen, and they keep it
// in the static TLS block (initial-exec), where every tool that walks a thread's storage
// finds it; LeakSanitizer trips over dynamically allocated TLS of loaded libraries.
struct LastErrorText {
    char text[160];
    void set(const char* what) { std::snprintf(text, sizeof text, "%s", what); }
};

#define VELA_SERVICE_LAST_ERROR thread_local vela::kernel::LastErrorText __attribute__((tls_model("initial-exec")))

template <class Call, class Result>
Result guarded_entry(LastErrorText& last_error, Call call, Result on_failure) {
    try {
        return call();
    } catch (const std::exception& e) {
        last_error.set(e.what());
        return on_failure;
    }
}

}  // namespace vela::kernel
