/*
 * Converts Python values to VARIANTs of the VARTYPE a parameter states, and VARIANTs back to
 * Python values. to_variant chooses by the parameter's type: ints checked against the type's
 * range, numbers, bools, strings and objects. A Variant parameter takes its type from the Python
 * value instead. from_variant maps results and in-out values back and wraps each returned
 * interface in a new Object, which reads its own type information.
 */
#include "variant_conversion.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "com_failure.h"
#include "dispatch_object.h"
#include "vela/com/bstr.h"
#include "vela/com/dispatch.h"
#include "vela/com/safearray.h"

namespace py = pybind11;

namespace velapy {

namespace {

// The Python type's name for messages, as in "float" or "NoneType".
std::string type_of(const py::handle& value) { return py::str(py::type::handle_of(value).attr("__name__")); }

// Gives messages such as "Shape.Resize: width takes an int (Long), not str".
[[noreturn]] void wrong_type(const py::handle& value, const Parameter& p, const std::string& call,
                             const std::string& expected) {
    throw py::type_error(call + ": " + p.name + " takes " + expected + " (" + p.type_name + "), not " +
                         type_of(value));
}

// A whole number within [low, high]; bool counts (it is an int), float and str do not.
long long integer(const py::handle& value, long long low, long long high, const Parameter& p,
                  const std::string& call) {
    // PyLong_Check also accepts bool, so True passes as 1 and False as 0.
    if (!PyLong_Check(value.ptr())) wrong_type(value, p, call, "an int");
    int overflow = 0;
    // An int outside long long sets overflow and is treated as out of range. A result of -1 with a
    // Python error pending is a failed conversion; otherwise -1 is the genuine value.
    const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (overflow == 0 && number == -1 && PyErr_Occurred()) throw py::error_already_set();
    // Passing 300 for a byte parameter checks against 0 to 255 and raises OverflowError ending
    // "takes 0 to 255, not 300".
    if (overflow != 0 || number < low || number > high)
        throw std::overflow_error(call + ": " + p.name + " (" + p.type_name + ") takes " + std::to_string(low) +
                                  " to " + std::to_string(high) + ", not " + std::string(py::str(value)));
    return number;
}

SAFEARRAY* byte_array(const py::handle& value) {
    const py::buffer_info buffer = py::reinterpret_borrow<py::buffer>(value).request();
    // Only flat buffers of one-byte items are accepted; an array of wider items such as int32 is
    // refused.
    if (buffer.ndim > 1 || buffer.itemsize != 1)
        throw py::type_error("a byte array takes bytes, bytearray or a one-dimensional buffer of bytes");
    // The element count must fit the SAFEARRAY's 32-bit bound. An empty buffer gives a zero-length
    // array with no copy.
    if (buffer.size > std::numeric_limits<int32_t>::max()) throw std::overflow_error("too many bytes for a SAFEARRAY");
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, uint32_t(buffer.size));
    if (!array) throw std::bad_alloc();
    if (buffer.size > 0) std::memcpy(array->pvData, buffer.ptr, std::size_t(buffer.size));
    return array;
}

// A Variant parameter takes what the value is.
void any_value(const py::handle& value, const Parameter& p, const std::string& call, VARIANT& out) {
    // The caller passes out empty, so returning leaves it VT_EMPTY.
    if (value.is_none()) return;  // VT_EMPTY
    // bool is tested before int because bool is a subclass of int; otherwise True would go as a
    // Long 1.
    if (PyBool_Check(value.ptr())) {
        out.vt = VT_BOOL;
        out.boolVal = value.ptr() == Py_True ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (PyLong_Check(value.ptr())) {
        // Any int given for a Variant goes as a Long, so 2**31 raises OverflowError rather than
        // widening.
        out.lVal = int32_t(integer(value, INT32_MIN, INT32_MAX, p, call));
        out.vt = VT_I4;
    } else if (PyFloat_Check(value.ptr())) {
        out.vt = VT_R8;
        out.dblVal = value.cast<double>();
    } else if (PyUnicode_Check(value.ptr())) {
        out.bstrVal = vela::com::make_bstr(value.cast<std::string>());
        out.vt = VT_BSTR;
    } else if (PyObject_CheckBuffer(value.ptr())) {
        out.parray = byte_array(value);
        out.vt = VT_ARRAY | VT_UI1;
    } else if (py::isinstance<Object>(value)) {
        Parameter object = p;
        object.vt = VT_DISPATCH;
        to_variant(value, object, call, out);
    } else {
        wrong_type(value, p, call, "None, bool, int, float, str, bytes or an object");
    }
}

void object_value(const py::handle& value, const Parameter& p, const std::string& call, VARIANT& out) {
    out.vt = VT_DISPATCH;
    out.pdispVal = nullptr;
    // None becomes a null VT_DISPATCH, the automation form of "no object".
    if (value.is_none()) return;  // no object
    if (!py::isinstance<Object>(value)) wrong_type(value, p, call, "a velacom object or None");
    Object& object = value.cast<Object&>();
    // A released Object is refused rather than passed as null, because None is the way to pass no
    // object.
    if (object.released()) throw Released(call + ": " + p.name + " is an object already released");
    out.pdispVal = object.dispatch().copy_out();
}

}  // namespace

// The cases that break set out.vt at the end. The object and Variant cases return early, since
// they set their own vt.
void to_variant(const py::handle& value, const Parameter& p, const std::string& call, VARIANT& out) {
    switch (p.vt) {
    case VT_UI1: out.bVal = uint8_t(integer(value, 0, 255, p, call)); break;
    case VT_I2: out.iVal = int16_t(integer(value, INT16_MIN, INT16_MAX, p, call)); break;
    case VT_I4: out.lVal = int32_t(integer(value, INT32_MIN, INT32_MAX, p, call)); break;
    case VT_BOOL:
        if (!PyBool_Check(value.ptr())) wrong_type(value, p, call, "True or False");
        out.boolVal = value.ptr() == Py_True ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_R4:
    case VT_R8: {
        // An int is accepted for Single and Double, so 3 passes as 3.0.
        if (!PyFloat_Check(value.ptr()) && !PyLong_Check(value.ptr())) wrong_type(value, p, call, "a number");
        const double number = value.cast<double>();
        // Only finite values are range-checked. 1e39 for a Single raises OverflowError, while
        // float('inf') or NaN converts as it is.
        if (p.vt == VT_R4 && std::isfinite(number) && std::fabs(number) > std::numeric_limits<float>::max())
            throw std::overflow_error(call + ": " + p.name + " (Single) cannot hold " + std::string(py::str(value)));
        if (p.vt == VT_R4) out.fltVal = float(number);
        else out.dblVal = number;
        break;
    }
    case VT_BSTR:
        if (!PyUnicode_Check(value.ptr())) wrong_type(value, p, call, "a str");
        out.bstrVal = vela::com::make_bstr(value.cast<std::string>());
        break;
    case VT_DISPATCH: object_value(value, p, call, out); return;
    case VT_VARIANT: any_value(value, p, call, out); return;
    // Every other stated type raises TypeError before anything is placed in out.
    default: throw py::type_error(call + ": " + p.name + " has a type this client cannot pass (" + p.type_name + ")");
    }
    out.vt = p.vt;
}

py::object from_variant(const VARIANT& value) {
    switch (value.vt) {
    case VT_EMPTY:
    // Both empty and null come back as None.
    case VT_NULL: return py::none();
    case VT_UI1: return py::int_(value.bVal);
    case VT_I2: return py::int_(value.iVal);
    case VT_I4: return py::int_(value.lVal);
    case VT_R4: return py::float_(value.fltVal);
    case VT_R8: return py::float_(value.dblVal);
    case VT_BOOL: return py::bool_(value.boolVal != VARIANT_FALSE);
    case VT_BSTR: return py::str(vela::com::to_utf8(value.bstrVal));
    // An error value comes back as the int of its scode.
    case VT_ERROR: return py::int_(value.scode);
    case VT_DISPATCH:
        // A null object pointer reads as None, matching what object_value makes of None.
        if (!value.pdispVal) return py::none();
        return py::cast(Object(vela::com::ComPtr<IDispatch>(value.pdispVal)));
    case VT_ARRAY | VT_UI1: {
        if (!value.parray) return py::bytes();
        // The defaults make a zero count if the bound queries fail. Bounds 0 to 9 give 10 bytes,
        // read directly from pvData.
        int32_t low = 0, high = -1;
        SafeArrayGetLBound(value.parray, 1, &low);
        SafeArrayGetUBound(value.parray, 1, &high);
        const auto count = std::size_t(high >= low ? high - low + 1 : 0);
        return py::bytes(static_cast<const char*>(value.parray->pvData), count);
    }
    // Any other VARTYPE, including other kinds of array, raises TypeError after Invoke has already
    // returned.
    default: throw py::type_error("the object gave a value of VARTYPE " + std::to_string(value.vt) +
                                  ", which this client cannot read");
    }
}

}  // namespace velapy
