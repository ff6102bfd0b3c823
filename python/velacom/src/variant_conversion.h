#pragma once
// Python values to VARIANTs of the type a parameter states, and VARIANTs back to Python. A
// value of the wrong type is a TypeError, one out of the type's range an OverflowError,
// both raised before anything reaches the object.

#include <pybind11/pybind11.h>

#include <string>

#include "interface_description.h"

namespace velapy {

// Fills `out` (empty before) with `value` as `parameter` takes it.
void to_variant(const pybind11::handle& value, const Parameter& parameter, const std::string& call, VARIANT& out);
// The Python value of `value`: int, float, bool, str, bytes (a SAFEARRAY of bytes), None (empty or
// no object), or an Object.
pybind11::object from_variant(const VARIANT& value);

}  // namespace velapy
