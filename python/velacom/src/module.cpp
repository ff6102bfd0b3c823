// _velacom: the core of the velacom package. Objects of the library by ProgID, their members
// from the type information, and calls by name; the Python side (velacom/__init__.py) builds
// attributes, signatures and help from what this gives.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "com_failure.h"
#include "dispatch_object.h"

namespace py = pybind11;
using velapy::Object;

namespace {

// Any kind other than the three property kinds, that is a plain function, is reported as "method".
const char* kind_name(INVOKEKIND kind) {
    switch (kind) {
    case INVOKE_PROPERTYGET: return "get";
    case INVOKE_PROPERTYPUT: return "put";
    case INVOKE_PROPERTYPUTREF: return "putref";
    default: return "method";
    }
}

// (name, kind, ((parameter, type, in_out), ...), result type, hidden) for every member, in order.
py::list members_of(const Object& object) {
    py::list members;
    for (const velapy::MemberEntry& m : object.interface().members) {
        py::list parameters;
        for (const velapy::Parameter& p : m.parameters) parameters.append(py::make_tuple(p.name, p.type_name, p.in_out));
        members.append(py::make_tuple(m.name, kind_name(m.kind), py::tuple(parameters), m.result_type, m.hidden));
    }
    return members;
}

// ComError is looked up on the Python package at each failure and built from the message, the
// HRESULT, the description and the call's name. It is then set as the pending exception with its
// class.
void raise_com_error(const velapy::ComFailure& failure) {
    const py::object error_class = py::module_::import("velacom").attr("ComError");
    const py::object error = error_class(failure.what(), failure.code(), failure.description(), failure.call());
    PyErr_SetObject(error_class.ptr(), error.ptr());
}

}  // namespace

PYBIND11_MODULE(_velacom, module) {
    module.doc() = "The core of velacom: objects of the COM library called by name through IDispatch.";
    // Only ComFailure and Released are handled here. Any other exception leaves this translator,
    // and pybind11's own translation turns the type_error, index_error and overflow_error thrown
    // by this extension into TypeError, IndexError and OverflowError.
    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown) std::rethrow_exception(thrown);
        } catch (const velapy::ComFailure& failure) {
            raise_com_error(failure);
        } catch (const velapy::Released& released) {
            PyErr_SetString(PyExc_ValueError, released.what());
        }
    });

    py::class_<Object>(module, "Object", "One reference to an object of the library, called through IDispatch.")
        .def_static("create", &Object::create, py::arg("progid"),
                    "A new object of the class registered under PROGID; ComError when it cannot be created.")
        .def("call", &Object::call, py::arg("index"), py::arg("arguments"),
             "Calls the member at INDEX of members() with ARGUMENTS in declaration order.")
        .def("members", &members_of,
             "(name, kind, ((parameter, type, in_out), ...), result type, hidden) for each member.")
        .def("release", &Object::release, "Gives up the reference now; later calls raise ValueError.")
        .def_property_readonly("released", &Object::released, "Whether release() was called.")
        .def_property_readonly(
            "interface_name", [](const Object& o) { return o.interface().name; }, "The interface's name.")
        .def_property_readonly(
            "interface_id", [](const Object& o) { return o.interface().iid; }, "The interface's IID.")
        .def("identity", &Object::identity, "The address of the object's IUnknown, the same for every reference.");
}
