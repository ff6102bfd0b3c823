// One-dimensional SAFEARRAYs. An array is one block: 16 bytes whose last 4 hold the element type
// (where FADF_HAVEVARTYPE says to find it, just before the descriptor), the descriptor, then
// the elements, zeroed at creation.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "vartypes.h"
#include "vela/com/safearray.h"

using vela::com::detail::copy_value;
using vela::com::detail::release_value;
using vela::com::detail::value_size;

namespace {

// Bytes reserved ahead of the descriptor. Only the last 4 are written, so the descriptor keeps the
// block's alignment.
constexpr std::size_t kTypeArea = 16;

// Each element type accepted here, with the feature flag it adds to the array (0 where none).
struct ElementKind {
    VARTYPE vt;
    uint16_t feature;
};
// Any type not listed here makes find_kind return null, and then creation fails.
constexpr ElementKind kElementKinds[] = {
    {VT_UI1, 0},       {VT_I2, 0},   {VT_I4, 0},    {VT_R4, 0},
    {VT_R8, 0},        {VT_BOOL, 0}, {VT_ERROR, 0}, {VT_BSTR, FADF_BSTR},
    {VT_UNKNOWN, FADF_UNKNOWN}, {VT_DISPATCH, FADF_DISPATCH}, {VT_VARIANT, FADF_VARIANT},
};

const ElementKind* find_kind(VARTYPE vt) {
    for (const ElementKind& kind : kElementKinds)
        if (kind.vt == vt) return &kind;
    return nullptr;
}

// This holds only for arrays made by SafeArrayCreateVector, whose descriptor sits kTypeArea bytes
// into the allocated block.
char* block_of(SAFEARRAY* array) { return reinterpret_cast<char*>(array) - kTypeArea; }

// The type is stored as 32 raw bits. memcpy reads it without an aligned access, and the result is
// narrowed back to VARTYPE.
VARTYPE stored_vartype(SAFEARRAY* array) {
    uint32_t vt;
    std::memcpy(&vt, block_of(array) + kTypeArea - sizeof vt, sizeof vt);
    return VARTYPE(vt);
}

// The index is widened to size_t before the multiply, so index times element size does not wrap at
// 32 bits.
char* element(SAFEARRAY* array, uint32_t index) {
    return static_cast<char*>(array->pvData) + std::size_t(index) * array->cbElements;
}

bool is_vector(const SAFEARRAY* array) { return array && array->cDims == 1; }

// A vector whose elements are what its kept type says: that type's size apart, with data where
// there are elements. Copying or releasing elements of any other trusts what it cannot.
bool holds_its_type(SAFEARRAY* array) {
    // The element size must match the kept type, so release_value and copy_value step through
    // elements of the right width. A null pvData is accepted only when the array is empty.
    if (!is_vector(array) || !(array->fFeatures & FADF_HAVEVARTYPE)) return false;
    const VARTYPE vt = stored_vartype(array);
    return find_kind(vt) && array->cbElements == value_size(vt) && (array->pvData || array->rgsabound[0].cElements == 0);
}

}  // namespace

extern "C" {

// Example: VT_I4 with count 3 and an element size of 4 allocates 16 + sizeof(SAFEARRAY) + 12
// zeroed bytes.
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, int32_t lower_bound, uint32_t count) {
    const ElementKind* kind = find_kind(vt);
    if (!kind) return nullptr;
    const std::size_t size = value_size(vt);
    constexpr std::size_t kHeader = kTypeArea + sizeof(SAFEARRAY);
    // Rejects any count whose data, together with the header, would overflow size_t.
    if (count > (SIZE_MAX - kHeader) / size) return nullptr;
    char* block = static_cast<char*>(std::calloc(1, kHeader + count * size));
    if (!block) return nullptr;
    const uint32_t stored = vt;
    // The type goes in the last 4 reserved bytes, where stored_vartype reads it back.
    std::memcpy(block + kTypeArea - sizeof stored, &stored, sizeof stored);
    char* descriptor = block + kTypeArea;
    // The descriptor is built inside the block: one dimension, no locks, data directly after it,
    // and bounds {count, lower_bound}.
    return new (descriptor) SAFEARRAY{1, uint16_t(FADF_HAVEVARTYPE | kind->feature), uint32_t(size), 0,
                                      descriptor + sizeof(SAFEARRAY), {{count, lower_bound}}};
}

HRESULT SafeArrayDestroy(SAFEARRAY* array) {
    if (!array) return S_OK;
    // An array whose data is still being accessed is not freed.
    if (array->cLocks) return DISP_E_ARRAYISLOCKED;
    if (!holds_its_type(array)) return E_INVALIDARG;
    const VARTYPE vt = stored_vartype(array);
    // Each element is released by its type before the single block is freed, since strings,
    // interfaces and variants may hold resources.
    for (uint32_t i = 0; i < array->rgsabound[0].cElements; ++i) release_value(vt, element(array, i));
    std::free(block_of(array));
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt) {
    if (!array || !vt || !(array->fFeatures & FADF_HAVEVARTYPE)) return E_INVALIDARG;
    *vt = stored_vartype(array);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* array, SAFEARRAY** copy) {
    // *copy is cleared first, so it is null on every failure.
    if (!copy) return E_INVALIDARG;
    *copy = nullptr;
    if (!holds_its_type(array)) return E_INVALIDARG;
    const VARTYPE vt = stored_vartype(array);
    const SAFEARRAYBOUND bound = array->rgsabound[0];
    // The new vector is zeroed, so destroying a partly filled result meets only copied elements
    // and zeroes.
    SAFEARRAY* result = SafeArrayCreateVector(vt, bound.lLbound, bound.cElements);
    // Any failure here is reported as out of memory, because the source has already passed the
    // type checks.
    if (!result) return E_OUTOFMEMORY;
    for (uint32_t i = 0; i < bound.cElements; ++i) {
        const HRESULT hr = copy_value(vt, element(array, i), element(result, i));
        if (FAILED(hr)) {
            SafeArrayDestroy(result);
            return hr;
        }
    }
    *copy = result;
    return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data) {
    if (!array || !data) return E_INVALIDARG;
    // Each access adds a lock, which makes SafeArrayDestroy refuse. Each call needs a matching
    // SafeArrayUnaccessData.
    ++array->cLocks;
    *data = array->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* array) {
    if (!array) return E_INVALIDARG;
    // Unlocking with no lock held fails instead of wrapping the count.
    if (array->cLocks == 0) return E_UNEXPECTED;
    --array->cLocks;
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* array, uint32_t dimension, int32_t* bound) {
    if (!is_vector(array) || !bound) return E_INVALIDARG;
    // Dimensions count from 1, and a vector has only one.
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = array->rgsabound[0].lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* array, uint32_t dimension, int32_t* bound) {
    if (!is_vector(array) || !bound) return E_INVALIDARG;
    if (dimension != 1) return DISP_E_BADINDEX;
    *bound = int32_t(int64_t(array->rgsabound[0].lLbound) + array->rgsabound[0].cElements - 1);
    return S_OK;
}

}  // extern "C"
