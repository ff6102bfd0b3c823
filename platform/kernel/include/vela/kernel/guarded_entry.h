#pragma once
// The C entry points of the platform's services never let an exception out: a failure becomes
// the entry's failure answer, and its text the thread's last error of that service.

#include <exception>
#include <string>

namespace vela::kernel {

template <class Call, class Result>
Result guarded_entry(std::string& last_error, Call call, Result on_failure) {
    try {
        return call();
    } catch (const std::exception& e) {
        last_error = e.what();
        return on_failure;
    }
}

}  // namespace vela::kernel
