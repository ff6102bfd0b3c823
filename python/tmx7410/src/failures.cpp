/*
 * Installs one pybind11 exception translator that raises the core's exceptions as classes of the
 * tmx7410 package. A library LinkError becomes SettingError when the core reports it as a setting
 * failure, and LinkError otherwise. A chip Failure is mapped by its kind. Any other exception
 * leaves the translator and is left to pybind11's other translators.
 */
#include "failures.h"

#include <pybind11/pybind11.h>

#include "chip/device_search.h"
#include "chip/failure.h"
#include "chip/link_error.h"

namespace py = pybind11;

namespace tmxpy {

namespace {

using evalapp::chip::FailureKind;

void raise(const char* class_name, const std::string& text) {
    // The package is imported and the class looked up by name at each raise, so these names must
    // exist as attributes of tmx7410.
    const py::object error_class = py::module_::import("tmx7410").attr(class_name);
    PyErr_SetObject(error_class.ptr(), error_class(text).ptr());
}

const char* class_of(FailureKind kind) {
    switch (kind) {
    case FailureKind::usage: return "UsageError";
    case FailureKind::not_found: return "NotFound";
    case FailureKind::no_answer: return "NoAnswer";
    case FailureKind::mismatch: return "Mismatch";
    case FailureKind::closed: return "Closed";
    case FailureKind::io: return "LinkError";
    // interrupted falls to the base "Error", as does any kind without a case.
    case FailureKind::interrupted: break;
    }
    return "Error";
}

}  // namespace

void register_translator() {
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const evalapp::chip::LinkError& error) {
            // A setting failure carries only the reason; every other library failure is prefixed
            // with "the library failed: ".
            if (evalapp::chip::is_setting_failure(error)) return raise("SettingError", error.reason());
            raise("LinkError", "the library failed: " + evalapp::chip::failure_reason(error).toStdString());
        } catch (const evalapp::chip::Failure& failure) {
            raise(class_of(failure.kind()), failure.what());
        }
    });
}

}  // namespace tmxpy
