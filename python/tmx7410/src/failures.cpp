#include "failures.h"

#include <pybind11/pybind11.h>

#include "chip/device_search.h"
#include "chip/link_error.h"
#include "cli/failure.h"

namespace py = pybind11;

namespace tmxpy {

namespace {

void raise(const char* class_name, const std::string& text) {
    const py::object error_class = py::module_::import("tmx7410").attr(class_name);
    PyErr_SetObject(error_class.ptr(), error_class(text).ptr());
}

const char* class_of(evalapp::cli::Exit code) {
    switch (code) {
    case evalapp::cli::Exit::not_found: return "NotFound";
    case evalapp::cli::Exit::usage: return "UsageError";
    case evalapp::cli::Exit::mismatch: return "Mismatch";
    default: return "LinkError";
    }
}

}  // namespace

void register_translator() {
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const evalapp::cli::Failure& failure) {
            raise(class_of(failure.code()), failure.what());
        } catch (const evalapp::chip::LinkError& error) {
            if (evalapp::chip::is_setting_failure(error)) return raise("SettingError", error.reason());
            raise("LinkError", "the library failed: " + evalapp::chip::failure_reason(error).toStdString());
        } catch (const NoAnswer& error) {
            raise("NoAnswer", error.what());
        } catch (const Mismatch& error) {
            raise("Mismatch", error.what());
        } catch (const Closed& error) {
            raise("Closed", error.what());
        }
    });
}

}  // namespace tmxpy
