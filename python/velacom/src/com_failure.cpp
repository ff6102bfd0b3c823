/*
 * Turns a failed HRESULT into the exception the extension raises. Its message joins the call's
 * name, the described code and, when there is one, the server's description. check is the test
 * made after each COM call.
 */
#include "com_failure.h"

#include "vela/com/error_info.h"

namespace velapy {

namespace {
// For example, "GetNames", a failed code and an empty description give "GetNames: " plus
// describe(code), with no trailing colon.
std::string message(const std::string& what, HRESULT code, const std::string& description) {
    std::string text = what + ": " + vela::com::describe(code);
    if (!description.empty()) text += ": " + description;
    return text;
}
}  // namespace

ComFailure::ComFailure(std::string what, HRESULT code, std::string description)
    : std::runtime_error(message(what, code, description)),
      call_(std::move(what)),
      code_(code),
      description_(std::move(description)) {}

void check(HRESULT hr, const std::string& what) {
    if (FAILED(hr)) throw ComFailure(what, hr, vela::com::error_description());
}

}  // namespace velapy
