/*
 * Builds VARIANTs and SAFEARRAYs from fuzz input. make chooses a kind of value, fill sets it by
 * base type, fill_byref places what a VT_BYREF points at in targets_, array builds runtime arrays
 * through SafeArrayCreateVector, and odd_array builds descriptors by hand in calloc'd blocks
 * recorded in odd_ and odd_blocks_. What a VARIANT owns is freed through drop and VariantClear.
 * Hand-made arrays, byref targets and scratch blocks belong to this maker and are freed in its
 * destructor. Callers therefore drop their values before the Variants object goes.
 */
#include "variants.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "vela/com/safearray.h"

namespace vela::fuzz {
namespace {

// VT_VARIANT is listed for byref use only; buildable rejects it without a modifier.
constexpr VARTYPE kBases[] = {VT_EMPTY, VT_NULL, VT_I2,   VT_I4,      VT_R4,      VT_R8,      VT_BSTR,
                              VT_DISPATCH, VT_ERROR, VT_BOOL, VT_VARIANT, VT_UNKNOWN, VT_UI1};
constexpr VARTYPE kElements[] = {VT_UI1,  VT_I2,   VT_I4,      VT_R4,       VT_R8,     VT_BOOL,
                                 VT_ERROR, VT_BSTR, VT_UNKNOWN, VT_DISPATCH, VT_VARIANT};
constexpr VARTYPE kNumbers[] = {VT_UI1, VT_I2, VT_I4, VT_R4, VT_R8, VT_BOOL, VT_ERROR};
// Bounds the nesting through byref targets and VARIANT arrays. At this depth, make and fill choose
// only plain bases.
constexpr int kMaxDepth = 3;
constexpr uint64_t kMaxOddElements = 4096;  // a hand-made array claims at most 64 KiB
constexpr std::size_t kTypeArea = 16;       // the runtime keeps the element type in its last 4 bytes
constexpr VARTYPE kRecord = 36;             // its second pointer would be called through

// Numbers whose conversions sit at an edge: rounding ties, the integer types' limits, R4's range.
constexpr double kEdgeNumbers[] = {0.0,     -0.0,    0.5,     1.5,      2.5,       -0.5,   255.5,
                                   256.0,   -1.0,    32767.5, -32768.5, 2147483647.5, 3e38, 3.5e38,
                                   1e300,   -1e300,  1e-7,    1e-46,    std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};

const char16_t* const kTexts[] = {u"",       u"0",       u"1",          u"-1",         u"255",     u"256",
                                  u"-32768", u"32767",   u"32768",      u"2147483647", u"2147483648",
                                  u"0x5C",   u"&H5C",    u"&h3e",       u"&O17",       u"&HFFFF",  u"&HFFFFFFFF",
                                  u"1e300",  u"-1e300",  u"3e38",       u"3.5e38",     u"1e-7",    u"1.5",
                                  u"2.5",    u"-0.5",    u"NaN",        u"inf",        u"-Infinity",
                                  u"True",   u"False",   u"#TRUE#",     u"  12  ",     u"12abc",   u"1,5",
                                  u"1.",     u".5",      u"+7",         u"1e",         u"e5",      u"0x",
                                  u"\u0661\u0662", u"\u00a05", u"\xd800", u"99999999999999999999999"};

bool is_base(VARTYPE base) { return std::find(std::begin(kBases), std::end(kBases), base) != std::end(kBases); }

// The combinations the runtime's VARIANTs carry; any other type is made as an invalid one.
bool buildable(VARTYPE vt) {
    // Examples: VT_ARRAY|VT_BSTR is buildable; VT_BYREF|VT_EMPTY is not; plain VT_VARIANT is not;
    // any modifier other than VT_ARRAY or VT_BYREF makes a type unbuildable.
    const VARTYPE base = vt & VT_TYPEMASK;
    const VARTYPE modifiers = vt & ~VT_TYPEMASK;
    if ((modifiers & ~(VT_ARRAY | VT_BYREF)) || !is_base(base)) return false;
    if (base == VT_EMPTY || base == VT_NULL) return modifiers == 0;
    if (base == VT_VARIANT) return modifiers != 0;
    return true;
}

// Element types whose bytes are pointers, so they can never be filled from raw input bytes.
bool holds_pointers(VARTYPE base) {
    return base == VT_BSTR || base == VT_DISPATCH || base == VT_UNKNOWN || base == VT_VARIANT || base == kRecord;
}

// The width fill_byref copies into a target; the default, pointer size, covers BSTR and interface
// targets.
std::size_t size_of(VARTYPE base) {
    switch (base) {
    case VT_UI1: return 1;
    case VT_I2: case VT_BOOL: return 2;
    case VT_I4: case VT_R4: case VT_ERROR: return 4;
    case VT_R8: return 8;
    case VT_VARIANT: return sizeof(VARIANT);
    default: return sizeof(void*);
    }
}

template <std::size_t N, class T>
T pick(FuzzedDataProvider& in, const T (&items)[N]) {
    // An input-chosen index that always falls within the array.
    return items[in.ConsumeIntegralInRange<std::size_t>(0, N - 1)];
}

}  // namespace

Variants::Variants(FuzzedDataProvider& in, std::vector<IDispatch*> objects) : in_(in), objects_(std::move(objects)) {}

// Frees what each byref target owns, decided by the type it was made with. Hand-made arrays are
// skipped here, and their blocks are freed afterwards, once nothing can still reach them.
Variants::~Variants() {
    for (Target& t : targets_) {
        void* where = t.storage;
        if (t.vt == VT_VARIANT) {
            drop(*static_cast<VARIANT*>(where));
        } else if (t.vt & VT_ARRAY) {
            SAFEARRAY* array = *static_cast<SAFEARRAY**>(where);
            if (!is_odd(array)) SafeArrayDestroy(array);
        } else if (t.vt == VT_BSTR) {
            SysFreeString(*static_cast<BSTR*>(where));
        } else if (t.vt == VT_DISPATCH || t.vt == VT_UNKNOWN) {
            if (IUnknown* object = *static_cast<IUnknown**>(where)) object->Release();
        }
    }
    for (void* block : odd_blocks_) std::free(block);
}

void Variants::drop(VARIANT& v) {
    // Only a direct (non-byref) array can be hand-made. Passing one to VariantClear would hand the
    // calloc'd descriptor to the runtime's array destruction.
    const bool odd = (v.vt & (VT_ARRAY | VT_BYREF)) == VT_ARRAY && is_odd(v.parray);
    // An invalid type owns nothing (it was made so): a failed clear leaves nothing behind.
    if (!odd) VariantClear(&v);
    // Leaves v as VT_EMPTY, so dropping it a second time does nothing.
    VariantInit(&v);
}

void* Variants::scratch(std::size_t size) {
    // Zeroed on both sides, so a length prefix or a neighbour read there is still owned memory.
    auto& block = scratch_.emplace_back(new unsigned char[size + 2 * kTypeArea]());
    return block.get() + kTypeArea;
}

VARIANT Variants::make(int depth, bool anything) {
    VARIANT v;
    VariantInit(&v);
    // Kinds: 0 is any 16-bit type (1 in 16), 1 to 10 a plain base, 11 and 12 a runtime array, 13
    // to 15 a reference.
    const int kind = in_.ConsumeIntegralInRange(0, 15);
    VARTYPE vt;
    if (kind == 0) {
        vt = in_.ConsumeIntegral<VARTYPE>();
        // Flipping the low bit ensures a raw type never has kRecord as its base.
        if ((vt & VT_TYPEMASK) == kRecord) vt ^= 1;
        // make_plain must yield valid values, so an unbuildable raw type becomes VT_I4.
        if (!anything && !buildable(vt)) vt = VT_I4;
        if (!buildable(vt)) {
            v.vt = vt;
            // The pointer field of an invalid value points at zeroed scratch, so anything that
            // reads through it reads owned memory.
            v.byref = scratch(sizeof(VARIANT));
            return v;
        }
        // Stops recursion: at the depth limit a raw array or reference type becomes VT_I4.
        if (depth >= kMaxDepth && (vt & (VT_ARRAY | VT_BYREF))) vt = VT_I4;
    } else if (kind <= 10 || depth >= kMaxDepth) {
        // Plain VT_VARIANT is not buildable, so it is drawn again.
        do vt = pick(in_, kBases);
        while (vt == VT_VARIANT);
    } else if (kind <= 12) {
        vt = VT_ARRAY | pick(in_, kElements);
    } else {
        vt = VT_BYREF | pick(in_, kBases);
        // References to EMPTY or NULL are not buildable, so they become references to a VARIANT.
        if (vt == (VT_BYREF | VT_EMPTY) || vt == (VT_BYREF | VT_NULL)) vt = VT_BYREF | VT_VARIANT;
        // One reference in four becomes a reference to an array.
        if (in_.ConsumeIntegralInRange(0, 3) == 0) vt |= VT_ARRAY;
    }
    fill(v, vt, depth, anything);
    return v;
}

void Variants::fill(VARIANT& v, VARTYPE vt, int depth, bool anything) {
    const VARTYPE base = vt & VT_TYPEMASK;
    v.vt = vt;
    if (vt & VT_BYREF) return fill_byref(v, vt & ~VT_BYREF, depth, anything);
    if (vt & VT_ARRAY) {
        // how: 0 gives a null array (1 in 16). Pointer element types always get a runtime array of
        // their own type. 1 to 6 give a hand-made array when anything is set. 7 to 12 give the
        // declared base, and 13 to 15 a listed element type that may not match vt.
        const int how = in_.ConsumeIntegralInRange(0, 15);
        if (how == 0) {
            v.parray = nullptr;
        } else if (holds_pointers(base)) {
            // Elements of another type would be pointers made of numbers.
            v.parray = array(base, depth);
        } else if (how <= 6 && anything) {
            v.parray = odd_array();
        } else {
            v.parray = array(how <= 12 ? base : pick(in_, kElements), depth);
        }
        return;
    }
    switch (base) {
    case VT_EMPTY: case VT_NULL: return;
    case VT_BSTR: v.bstrVal = text(); return;
    case VT_DISPATCH: v.pdispVal = object(); return;
    case VT_UNKNOWN: v.punkVal = object(); return;
    case VT_R8:
    case VT_R4:
        if (in_.ConsumeBool()) {
            // Half of R4 and R8 values take an edge number instead of raw input bits.
            const double edge = pick(in_, kEdgeNumbers);
            if (base == VT_R8) v.dblVal = edge;
            else v.fltVal = float(edge);
            return;
        }
        [[fallthrough]];
    default:
        // Writes the whole 8-byte llVal member, so every numeric base gets input bits, whatever
        // its width.
        v.llVal = in_.ConsumeIntegral<int64_t>();
    }
}

void Variants::fill_byref(VARIANT& v, VARTYPE target, int depth, bool anything) {
    // One reference in 16 is null.
    if (in_.ConsumeIntegralInRange(0, 15) == 0) {
        v.byref = nullptr;  // a null reference is the library's to refuse
        return;
    }
    // A deque's emplace_back leaves earlier elements in place, so pointers already handed out as
    // byref stay valid.
    Target& t = targets_.emplace_back();
    t.vt = target;
    // Zeroed first, so the destructor finds null in any target nothing was written to.
    std::memset(t.storage, 0, sizeof t.storage);
    void* where = t.storage;
    v.byref = where;
    if (target == VT_VARIANT) {
        auto* inner = static_cast<VARIANT*>(where);
        // One time in eight the inner VARIANT refers to itself, a loop the library must not follow
        // forever.
        if (in_.ConsumeIntegralInRange(0, 7) == 0) {
            inner->vt = VT_BYREF | VT_VARIANT;  // refers to itself
            inner->pvarVal = inner;
        } else {
            *inner = make(depth + 1, anything);
        }
        return;
    }
    VARIANT value;
    VariantInit(&value);
    // The value is built in a temporary VARIANT and its union bytes copied. The target takes over
    // what it owns, and the destructor frees it by t.vt.
    fill(value, target, depth + 1, anything);
    // Copies exactly the target type's width, or one pointer for an array.
    std::memcpy(where, &value.llVal, (target & VT_ARRAY) ? sizeof(SAFEARRAY*) : size_of(target));
}

SAFEARRAY* Variants::array(VARTYPE element, int depth) {
    const bool deep = holds_pointers(element);
    // Pointer-holding elements are capped at 8 because each one builds a value of its own; others
    // are capped at 40 or 600.
    const uint32_t count = in_.ConsumeIntegralInRange<uint32_t>(0, deep ? 8 : in_.ConsumeBool() ? 40 : 600);
    const int32_t lower = in_.ConsumeBool() ? 0 : in_.ConsumeIntegral<int32_t>();
    SAFEARRAY* array = SafeArrayCreateVector(element, lower, count);
    if (!array) return nullptr;
    auto* data = static_cast<unsigned char*>(array->pvData);
    for (uint32_t i = 0; i < count; ++i) {
        // cbElements is the runtime's element stride.
        void* at = data + std::size_t(i) * array->cbElements;
        if (element == VT_VARIANT) {
            // Elements are valid values without hand-made arrays, since destroying the runtime
            // array clears each element.
            VARIANT value = make(depth + 1, false);
            std::memcpy(at, &value, sizeof value);
        } else if (element == VT_BSTR) {
            BSTR value = text();
            std::memcpy(at, &value, sizeof value);
        } else if (element == VT_DISPATCH || element == VT_UNKNOWN) {
            IDispatch* value = object();
            std::memcpy(at, &value, sizeof value);
        } else {
            // If the input runs short, fewer bytes are copied, and the rest is left as the array
            // came.
            const auto bytes = in_.ConsumeBytes<unsigned char>(array->cbElements);
            if (!bytes.empty()) std::memcpy(at, bytes.data(), bytes.size());
        }
    }
    return array;
}

SAFEARRAY* Variants::odd_array() {
    const uint16_t dims = in_.ConsumeIntegralInRange<uint16_t>(0, 4);
    // Even a zero-dimension descriptor is given one bound, so rgsabound[0] exists.
    const std::size_t bounds = std::max<std::size_t>(dims, 1);
    // For 3 dimensions: 16 type bytes, then the SAFEARRAY with its built-in bound, then 2 more
    // SAFEARRAYBOUNDs.
    const std::size_t header = kTypeArea + sizeof(SAFEARRAY) + (bounds - 1) * sizeof(SAFEARRAYBOUND);
    // The element size is chosen independently of the stored type: 1 half the time, otherwise 0 to
    // 16.
    const uint32_t element_size = in_.ConsumeBool() ? 1 : in_.ConsumeIntegralInRange<uint32_t>(0, 16);
    std::vector<SAFEARRAYBOUND> bound(bounds);
    uint64_t elements = 1;
    for (SAFEARRAYBOUND& b : bound) {
        b.cElements = in_.ConsumeIntegralInRange<uint32_t>(0, in_.ConsumeBool() ? 48 : 4096);
        // Caps the product of counts at 4096. With 100 elements so far, a request for 4096 becomes
        // 4096/100 = 40, giving 4000 in all. After a count of 0, max(...,1) avoids a division by
        // zero, and the product stays 0.
        b.cElements = uint32_t(std::min<uint64_t>(b.cElements, kMaxOddElements / std::max<uint64_t>(elements, 1)));
        b.lLbound = in_.ConsumeBool() ? 0 : in_.ConsumeIntegral<int32_t>();
        elements *= b.cElements;
    }
    // At most 4096 × 16 bytes, which is the 64 KiB limit.
    const std::size_t data = std::size_t(elements) * element_size;
    auto* block = static_cast<unsigned char*>(std::calloc(1, header + data));
    if (!block) throw std::bad_alloc();
    // Recorded at once, so the destructor frees the block whatever happens next.
    odd_blocks_.push_back(block);
    uint32_t stored = in_.ConsumeBool() ? pick(in_, kNumbers) : in_.ConsumeIntegral<uint16_t>();
    // Pointer-holding stored types become VT_UI1, so nothing reads these elements as pointers. The
    // value goes in the last 4 bytes of the type area, directly before the descriptor.
    if (holds_pointers(stored & VT_TYPEMASK)) stored = VT_UI1;
    std::memcpy(block + kTypeArea - sizeof stored, &stored, sizeof stored);
    const auto features =
        uint16_t(in_.ConsumeIntegral<uint16_t>() & ~(FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH | FADF_VARIANT));
    const uint32_t locks = in_.ConsumeIntegralInRange<uint32_t>(0, 2);
    // One descriptor in 8 has a null data pointer.
    void* elements_at = in_.ConsumeIntegralInRange(0, 7) == 0 ? nullptr : block + header;
    auto* array = new (block + kTypeArea) SAFEARRAY{dims, features, element_size, locks, elements_at, {bound[0]}};
    // The bounds after the first lie past the declared one-element array, as the layout has them.
    auto* all_bounds = reinterpret_cast<SAFEARRAYBOUND*>(reinterpret_cast<unsigned char*>(array) +
                                                         offsetof(SAFEARRAY, rgsabound));
    for (std::size_t i = 1; i < bounds; ++i) all_bounds[i] = bound[i];
    // Short input leaves the rest of the data zero from calloc.
    const auto bytes = in_.ConsumeBytes<unsigned char>(data);
    if (!bytes.empty()) std::memcpy(block + header, bytes.data(), bytes.size());
    // Membership in odd_ is what lets drop and the destructor skip the runtime's destruction.
    odd_.insert(array);
    return array;
}

VARIANT Variants::byte_vector(std::vector<uint8_t>& bytes) {
    const uint32_t count = in_.ConsumeIntegralInRange<uint32_t>(0, 64);
    bytes = in_.ConsumeBytes<uint8_t>(count);
    // resize pads short input with zeros, so the caller's bytes always match the array's count.
    bytes.resize(count);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, in_.ConsumeBool() ? 0 : in_.ConsumeIntegral<int32_t>(), count);
    if (!v.parray) throw std::bad_alloc();
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(v.parray->pvData));
    return v;
}

BSTR Variants::text() {
    switch (in_.ConsumeIntegralInRange(0, 7)) {
    case 0: return nullptr;  // the empty string
    case 1: case 2: case 3: return SysAllocString(pick(in_, kTexts));
    case 4: {  // any UTF-16 units, unpaired surrogates and NULs too
        // 0 to 24 code units from byte pairs, low byte first; an odd trailing byte is dropped.
        const auto bytes = in_.ConsumeBytes<uint8_t>(2 * in_.ConsumeIntegralInRange<std::size_t>(0, 24));
        std::u16string s;
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) s += char16_t(bytes[i] | bytes[i + 1] << 8);
        // The explicit length keeps embedded NULs.
        return SysAllocStringLen(s.data(), uint32_t(s.size()));
    }
    default: {  // Latin-1 text, where numbers and names are quickly found
        std::u16string s;
        // Each byte becomes the code unit of the same value, from 0 to 255.
        for (const char c : in_.ConsumeRandomLengthString(24)) s += char16_t(uint8_t(c));
        return SysAllocStringLen(s.data(), uint32_t(s.size()));
    }
    }
}

IDispatch* Variants::object() {
    // Index size() yields null, a chance of 1 in size()+1. Otherwise the AddRef gives the VARIANT
    // its own reference, released when the value is cleared.
    const std::size_t index = in_.ConsumeIntegralInRange<std::size_t>(0, objects_.size());
    if (index == objects_.size()) return nullptr;
    objects_[index]->AddRef();
    return objects_[index];
}

}  // namespace vela::fuzz
