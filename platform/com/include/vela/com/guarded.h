#pragma once
// The boundary of every member: it clears the thread's error information on entry, and a
// failure inside becomes the member's HRESULT, with its text kept as the thread's error
// information (vela/com/error_object.h). The member's name is noted as it starts, so a test
// can tell which member a call through a raw function-table slot reached.

#include <new>
#include <string_view>

#include "vela/com/error.h"
#include "vela/com/error_info.h"

namespace vela::com {

void note_member(std::string_view name);
std::string_view last_member();

template <class Body>
HRESULT guarded(std::string_view member, Body&& body) noexcept {
    note_member(member);
    clear_error_description();
    try {
        body();
        return S_OK;
    } catch (const std::exception& e) {
        return failure_of(e);
    } catch (...) {
        return E_UNEXPECTED;
    }
}

// A result for an out parameter, checked for null first.
template <class T, class Body>
HRESULT guarded_get(std::string_view member, T* out, Body&& body) noexcept {
    if (!out) return note_member(member), clear_error_description(), E_POINTER;
    return guarded(member, [&] { *out = body(); });
}

}  // namespace vela::com
