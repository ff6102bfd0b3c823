#pragma once
// VARIANTs and SAFEARRAYs made from fuzz input. Every pointer in them is valid: it is owned by
// the VARIANT as COM's rules say (strings, arrays, interface references) or by this maker
// (what a VT_BYREF points at, hand-made array descriptors). So what a driver finds is the
// library's handling of types, dimensions, element sizes and counts, never a wild pointer.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include "vela/com/dispatch.h"

namespace vela::fuzz {

class Variants {
public:
    // `objects` are what VT_DISPATCH and VT_UNKNOWN values may hold (besides null).
    Variants(FuzzedDataProvider& in, std::vector<IDispatch*> objects);
    ~Variants();
    Variants(const Variants&) = delete;
    Variants& operator=(const Variants&) = delete;

    // A value of any type, valid or not. The caller gives it back to drop().
    VARIANT make() { return make(0, true); }
    // A valid value without hand-made arrays: one the library may clear or replace.
    VARIANT make_plain() { return make(0, false); }
    // A byte array from SafeArrayCreateVector, and its bytes.
    VARIANT byte_vector(std::vector<uint8_t>& bytes);
    // Clears a value made here; hand-made arrays stay with the maker, which frees them last.
    void drop(VARIANT& v);

    // A descriptor in the runtime's layout whose fields come from the input; its elements are
    // numbers, so whatever reads them reads only memory the descriptor really has.
    SAFEARRAY* odd_array();
    bool is_odd(const SAFEARRAY* array) const { return odd_.count(array) != 0; }

private:
    // `anything`: hand-made arrays and invalid types too.
    VARIANT make(int depth, bool anything);
    void fill(VARIANT& v, VARTYPE vt, int depth, bool anything);
    void fill_byref(VARIANT& v, VARTYPE base, int depth, bool anything);
    SAFEARRAY* array(VARTYPE element, int depth);
    BSTR text();
    IDispatch* object();  // a new reference, or null
    void* scratch(std::size_t size);

    FuzzedDataProvider& in_;
    std::vector<IDispatch*> objects_;
    // What VT_BYREF values point at. A deque keeps each one where it is.
    struct Target {
        VARTYPE vt;  // without VT_BYREF
        alignas(16) unsigned char storage[sizeof(VARIANT)];
    };
    std::deque<Target> targets_;
    std::vector<std::unique_ptr<unsigned char[]>> scratch_;
    std::set<const SAFEARRAY*> odd_;
    std::vector<void*> odd_blocks_;
};

}  // namespace vela::fuzz
