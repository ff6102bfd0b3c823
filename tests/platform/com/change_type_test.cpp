/*
 * Checks VariantChangeType against a table of coercions, where each row gives a source value, a
 * target type, the HRESULT expected and, on success, the value expected. Rows are written as
 * compact Value descriptions: make_variant turns one into a real VARIANT, and expect_holds
 * compares a VARIANT with one. The whole table runs three times, once for each way a source can
 * arrive, so a result must not depend on how the source is passed. Separate tests cover in-place
 * conversion, a failure leaving the destination alone, invalid types and pointers, interface
 * reference counts, and arrays.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "com_test_support.h"
#include "vela/com/bstr.h"
#include "vela/com/coercion.h"
#include "vela/com/safearray.h"

namespace {

using vela::com_test::CountedObject;

// A value of a table row: a number for the numeric types and VT_BOOL, a text for VT_BSTR.
struct Value {
    VARTYPE vt;
    // Every numeric value is kept as a double. For VT_BOOL it is the VARIANT_BOOL value itself, -1
    // or 0, so make_variant and expect_holds need no special case for it.
    double number = 0;
    // Read only for VT_BSTR. It stays null for every other type.
    const char* text = nullptr;
};
constexpr Value ui1(double v) { return {VT_UI1, v}; }
constexpr Value i2(double v) { return {VT_I2, v}; }
constexpr Value i4(double v) { return {VT_I4, v}; }
constexpr Value r4(double v) { return {VT_R4, v}; }
constexpr Value r8(double v) { return {VT_R8, v}; }
// True becomes -1.0, so the VARIANT_BOOL cast in make_variant stores -1 and expect_holds compares
// boolVal against -1.
constexpr Value boolean(bool v) { return {VT_BOOL, v ? -1.0 : 0.0}; }
constexpr Value text(const char* v) { return {VT_BSTR, 0, v}; }
constexpr Value empty() { return {VT_EMPTY}; }
constexpr Value null() { return {VT_NULL}; }
constexpr Value none_of(VARTYPE vt) { return {vt}; }  // a null interface pointer

// The caller owns the returned VARIANT and must VariantClear it, which frees the BSTR made for
// VT_BSTR. For types without a case (VT_EMPTY, VT_NULL, interface types) only vt is set.
VARIANT make_variant(const Value& value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = value.vt;
    switch (value.vt) {
    // The integer casts truncate, so every table value is chosen to fit its type, e.g. ui1(255) or
    // i2(-32768).
    case VT_UI1: v.bVal = uint8_t(value.number); break;
    case VT_I2: v.iVal = int16_t(value.number); break;
    case VT_I4: v.lVal = int32_t(value.number); break;
    case VT_R4: v.fltVal = float(value.number); break;
    case VT_R8: v.dblVal = value.number; break;
    case VT_BOOL: v.boolVal = VARIANT_BOOL(value.number); break;
    // Allocates a new BSTR that belongs to this VARIANT. The tests free it through VariantClear.
    case VT_BSTR: v.bstrVal = vela::com::make_bstr(value.text); break;
    default: break;
    }
    return v;
}

// If vt differs, ASSERT_EQ returns from this function, so the switch never reads a union member of
// the wrong type.
void expect_holds(const VARIANT& v, const Value& expected) {
    ASSERT_EQ(v.vt, expected.vt);
    switch (v.vt) {
    case VT_UI1: EXPECT_EQ(v.bVal, expected.number); break;
    case VT_I2: EXPECT_EQ(v.iVal, expected.number); break;
    case VT_I4: EXPECT_EQ(v.lVal, expected.number); break;
    // NaN-sensitive matching lets NaN equal NaN. The r8(NAN) row needs this when the unchanged
    // source is checked after its failed conversion.
    case VT_R4: EXPECT_THAT(v.fltVal, testing::NanSensitiveFloatEq(float(expected.number))); break;
    case VT_R8: EXPECT_THAT(v.dblVal, testing::NanSensitiveDoubleEq(expected.number)); break;
    // The stored number is -1 or 0, as boolean() set it, so this compares the raw VARIANT_BOOL
    // bits.
    case VT_BOOL: EXPECT_EQ(v.boolVal, expected.number); break;
    // The BSTR is converted to UTF-8 as a std::string, so EXPECT_EQ compares contents, not
    // pointers.
    case VT_BSTR: EXPECT_EQ(vela::com::to_utf8(v.bstrVal), expected.text); break;
    // Interface types appear in rows only as none_of values, so the one thing to check is a null
    // pointer.
    case VT_DISPATCH: case VT_UNKNOWN: EXPECT_EQ(v.punkVal, nullptr); break;
    default: break;
    }
}

struct Coercion {
    Value from;
    VARTYPE to;
    // The exact HRESULT VariantChangeType must return for this row.
    HRESULT result;
    // Read only when result is S_OK. Failing rows leave it value-initialized.
    Value expected = {};
    // Passed straight through as the flags argument, e.g. VARIANT_ALPHABOOL to get "True" instead
    // of "-1".
    uint16_t flags = 0;
};

// The trace in FollowsAutomationRules names a row by its index in this array, so inserting a row
// shifts the numbers reported for every later row.
const Coercion kCoercions[] = {
    // Integers between each other: out of range overflows.
    {i4(255), VT_UI1, S_OK, ui1(255)},
    {i4(256), VT_UI1, DISP_E_OVERFLOW},
    {i2(-1), VT_UI1, DISP_E_OVERFLOW},
    {i4(32767), VT_I2, S_OK, i2(32767)},
    {i4(32768), VT_I2, DISP_E_OVERFLOW},
    {i4(-32768), VT_I2, S_OK, i2(-32768)},
    {i4(-32769), VT_I2, DISP_E_OVERFLOW},
    {ui1(200), VT_I4, S_OK, i4(200)},
    // Reals to integers: nearest, ties to even.
    {r8(2.5), VT_I2, S_OK, i2(2)},
    {r8(3.5), VT_I2, S_OK, i2(4)},
    {r8(-2.5), VT_I2, S_OK, i2(-2)},
    {r8(-3.5), VT_I4, S_OK, i4(-4)},
    {r8(2.4999), VT_I4, S_OK, i4(2)},
    {r4(1.5), VT_UI1, S_OK, ui1(2)},
    {r8(-0.4), VT_UI1, S_OK, ui1(0)},
    {r8(255.5), VT_UI1, DISP_E_OVERFLOW},  // rounds to 256
    {r8(2147483647.4), VT_I4, S_OK, i4(2147483647)},
    {r8(2147483647.5), VT_I4, DISP_E_OVERFLOW},
    {r8(NAN), VT_I4, DISP_E_OVERFLOW},
    {r8(1e300), VT_R4, DISP_E_OVERFLOW},
    {r8(0.25), VT_R4, S_OK, r4(0.25)},
    {i4(-7), VT_R8, S_OK, r8(-7)},
    // Booleans: true is -1 (255 in a byte); any non-zero number is true.
    {boolean(true), VT_I2, S_OK, i2(-1)},
    {boolean(true), VT_UI1, S_OK, ui1(255)},
    {boolean(false), VT_R8, S_OK, r8(0)},
    {i2(5), VT_BOOL, S_OK, boolean(true)},
    {r8(0.25), VT_BOOL, S_OK, boolean(true)},
    {r8(0), VT_BOOL, S_OK, boolean(false)},
    // Text to numbers and booleans.
    {text("12"), VT_UI1, S_OK, ui1(12)},
    {text("  -7\t"), VT_I2, S_OK, i2(-7)},
    {text("+1e3"), VT_I4, S_OK, i4(1000)},
    {text("2.5"), VT_I2, S_OK, i2(2)},
    {text(".5"), VT_R8, S_OK, r8(0.5)},
    {text("&H1F"), VT_I4, S_OK, i4(31)},
    {text("&o17"), VT_I4, S_OK, i4(15)},
    {text("300"), VT_UI1, DISP_E_OVERFLOW},
    {text("1e999"), VT_R8, DISP_E_OVERFLOW},
    {text("x"), VT_I2, DISP_E_TYPEMISMATCH},
    {text(""), VT_I4, DISP_E_TYPEMISMATCH},
    {text("1 2"), VT_I4, DISP_E_TYPEMISMATCH},
    {text("1e"), VT_R8, DISP_E_TYPEMISMATCH},
    {text("inf"), VT_R8, DISP_E_TYPEMISMATCH},
    {text("0x1F"), VT_I4, DISP_E_TYPEMISMATCH},
    {text("&HZ"), VT_I4, DISP_E_TYPEMISMATCH},
    {text("True"), VT_I2, DISP_E_TYPEMISMATCH},
    {text(" True "), VT_BOOL, S_OK, boolean(true)},
    {text("false"), VT_BOOL, S_OK, boolean(false)},
    {text("2"), VT_BOOL, S_OK, boolean(true)},
    {text("0"), VT_BOOL, S_OK, boolean(false)},
    {text("yes"), VT_BOOL, DISP_E_TYPEMISMATCH},
    // Numbers and booleans to text.
    {i4(-42), VT_BSTR, S_OK, text("-42")},
    {ui1(255), VT_BSTR, S_OK, text("255")},
    {r8(2.5), VT_BSTR, S_OK, text("2.5")},
    {r8(-0.0), VT_BSTR, S_OK, text("0")},
    {r8(1.0 / 3), VT_BSTR, S_OK, text("0.333333333333333")},
    {r4(0.1), VT_BSTR, S_OK, text("0.1")},
    {r8(1e20), VT_BSTR, S_OK, text("1E+20")},
    {boolean(true), VT_BSTR, S_OK, text("-1")},
    {boolean(false), VT_BSTR, S_OK, text("False"), VARIANT_ALPHABOOL},
    {boolean(true), VT_BSTR, S_OK, text("True"), VARIANT_ALPHABOOL},
    // Empty is zero, false and ""; null converts to nothing.
    {empty(), VT_I4, S_OK, i4(0)},
    {empty(), VT_UI1, S_OK, ui1(0)},
    {empty(), VT_BOOL, S_OK, boolean(false)},
    {empty(), VT_BSTR, S_OK, text("")},
    {empty(), VT_DISPATCH, S_OK, none_of(VT_DISPATCH)},
    {empty(), VT_UNKNOWN, S_OK, none_of(VT_UNKNOWN)},
    {null(), VT_I4, DISP_E_TYPEMISMATCH},
    {null(), VT_BSTR, DISP_E_TYPEMISMATCH},
    {null(), VT_BOOL, DISP_E_TYPEMISMATCH},
    {null(), VT_DISPATCH, DISP_E_TYPEMISMATCH},
    {null(), VT_NULL, S_OK, null()},
    // Numbers and text are no objects or arrays; VT_VARIANT takes the value as it is.
    {i4(7), VT_DISPATCH, DISP_E_TYPEMISMATCH},
    {text("1"), VT_UNKNOWN, DISP_E_TYPEMISMATCH},
    {i2(3), VT_UI1 | VT_ARRAY, DISP_E_TYPEMISMATCH},
    {text("ab"), VT_UI1 | VT_ARRAY, DISP_E_TYPEMISMATCH},
    {i4(7), VT_VARIANT, S_OK, i4(7)},
    {text("kept"), VT_VARIANT, S_OK, text("kept")},
    {text("same"), VT_BSTR, S_OK, text("same")},
};

// The three ways a source arrives: by value, by a typed reference, through a VARIANT reference.
enum class Passing { value, reference, variant_reference };

// Presents the same VARIANT to VariantChangeType by value, as a typed reference into its data, or
// as a VARIANT reference to the whole of it. The conversion only reads `value`, which the caller
// checks afterwards.
HRESULT change_type(const VARIANT& value, Passing passing, VARIANT& result, uint16_t flags, VARTYPE vt) {
    // A plain struct copy shares any BSTR with `value`. The copy is never cleared here, so
    // ownership stays with the caller.
    VARIANT source = value;
    if (passing == Passing::reference) {
        // Adding VT_BYREF to the original type makes the conversion look through byref. For
        // example, VT_I4 becomes VT_I4 | VT_BYREF pointing at value's lVal.
        source.vt = value.vt | VT_BYREF;
        // The const_cast is needed only because byref is a non-const pointer. The conversion must
        // read through it without writing.
        source.byref = const_cast<int64_t*>(&value.llVal);  // every member starts there
    } else if (passing == Passing::variant_reference) {
        // A single level of indirection. A reference to a reference is refused, as
        // RefusesBadTargetsAndSources checks.
        source.vt = VT_VARIANT | VT_BYREF;
        source.pvarVal = const_cast<VARIANT*>(&value);
    }
    // Destination comes first and source second. `result` must already be initialized.
    return VariantChangeType(&result, &source, flags, vt);
}

TEST(ChangeType, FollowsAutomationRules) {
    for (const Passing passing : {Passing::value, Passing::reference, Passing::variant_reference}) {
        for (const Coercion& c : kCoercions) {
            // Empty and null hold no data to point at, so they are tried only by value and through
            // a VARIANT reference.
            if (passing == Passing::reference && (c.from.vt == VT_EMPTY || c.from.vt == VT_NULL)) continue;
            // Passing is printed as its enum number (0, 1 or 2), and the row as its pointer
            // distance from the start of the table.
            SCOPED_TRACE(testing::Message() << "passing " << int(passing) << ", row " << (&c - kCoercions));
            VARIANT source = make_variant(c.from);
            VARIANT result;
            VariantInit(&result);
            ASSERT_EQ(change_type(source, passing, result, c.flags, c.to), c.result);
            if (c.result == S_OK) {
                expect_holds(result, c.expected);
            } else {
                // A failed conversion must leave the VT_EMPTY that VariantInit gave `result`.
                EXPECT_EQ(result.vt, VT_EMPTY);
            }
            expect_holds(source, c.from);  // the source is never consumed
            // Both are cleared every time because the source owns any BSTR made by make_variant,
            // and the result may own a new one.
            VariantClear(&result);
            VariantClear(&source);
        }
    }
}

// The same VARIANT is both destination and source. " 42 " is trimmed and parsed to 42, then
// written back as "42". The failed conversion to VT_DISPATCH must leave that text in place.
TEST(ChangeType, ConvertsInPlace) {
    VARIANT v = make_variant(text(" 42 "));
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I2), S_OK);
    expect_holds(v, i2(42));
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    expect_holds(v, text("42"));
    EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_DISPATCH), DISP_E_TYPEMISMATCH);
    expect_holds(v, text("42"));
    VariantClear(&v);
}

// On failure the destination keeps its old value and BSTR "kept" rather than being cleared first.
// Both VARIANTs therefore still need clearing.
TEST(ChangeType, FailureLeavesTheDestination) {
    VARIANT source = make_variant(text("x"));
    VARIANT destination = make_variant(text("kept"));
    EXPECT_EQ(VariantChangeType(&destination, &source, 0, VT_I2), DISP_E_TYPEMISMATCH);
    expect_holds(destination, text("kept"));
    VariantClear(&source);
    VariantClear(&destination);
}

TEST(ChangeType, RefusesBadTargetsAndSources) {
    VARIANT source = make_variant(i4(1));
    VARIANT result;
    VariantInit(&result);
    // In turn: a by-reference target, an unknown type number, and an array of VT_EMPTY.
    for (VARTYPE bad : {VARTYPE(VT_I2 | VT_BYREF), VARTYPE(99), VARTYPE(VT_EMPTY | VT_ARRAY)})
        EXPECT_EQ(VariantChangeType(&result, &source, 0, bad), DISP_E_BADVARTYPE) << bad;
    // The source holds only an integer, so overwriting vt leaves nothing unfreed.
    source.vt = 99;
    EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_I4), DISP_E_BADVARTYPE);
    source.vt = VT_I4 | VT_BYREF;
    // A typed reference with no target gives E_INVALIDARG, not DISP_E_BADVARTYPE.
    source.byref = nullptr;
    EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_I4), E_INVALIDARG);
    VARIANT inner = make_variant(i4(1));
    VARIANT middle;
    middle.vt = VT_VARIANT | VT_BYREF;
    middle.pvarVal = &inner;
    source.vt = VT_VARIANT | VT_BYREF;
    source.pvarVal = &middle;  // a reference to a reference to a variant: one level too many
    EXPECT_EQ(VariantChangeType(&result, &source, 0, VT_I4), DISP_E_BADVARTYPE);
    // A null destination is refused even when the source is valid.
    EXPECT_EQ(VariantChangeType(nullptr, &inner, 0, VT_I4), E_INVALIDARG);
    // None of the refused calls may have written to result.
    EXPECT_EQ(result.vt, VT_EMPTY);
}

struct InterfaceCase {
    // Chooses whether CountedObject answers a QueryInterface for IDispatch or only for IUnknown.
    bool dispatch_capable;
    VARTYPE from;
    VARTYPE to;
    HRESULT result;
};

// Conversion between interface types must go through QueryInterface. An object without IDispatch
// therefore fails to become VT_DISPATCH. Every other target except VT_VARIANT is a type mismatch.
TEST(ChangeType, ObjectsConvertByQueryInterfaceOnly) {
    const InterfaceCase cases[] = {
        {true, VT_DISPATCH, VT_UNKNOWN, S_OK},
        {true, VT_UNKNOWN, VT_DISPATCH, S_OK},
        {false, VT_UNKNOWN, VT_DISPATCH, DISP_E_TYPEMISMATCH},
        {true, VT_DISPATCH, VT_DISPATCH, S_OK},
        {true, VT_DISPATCH, VT_VARIANT, S_OK},
        {true, VT_DISPATCH, VT_I4, DISP_E_TYPEMISMATCH},
        {true, VT_UNKNOWN, VT_BOOL, DISP_E_TYPEMISMATCH},
        {true, VT_DISPATCH, VT_BSTR, DISP_E_TYPEMISMATCH},
        {true, VT_DISPATCH, VT_UI1 | VT_ARRAY, DISP_E_TYPEMISMATCH},
    };
    for (const InterfaceCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // Lives on the stack and starts at one reference, so its count shows exactly what the
        // conversion added.
        CountedObject object(c.dispatch_capable);
        VARIANT source;
        VariantInit(&source);
        source.vt = c.from;
        // Set through pdispVal even in VT_UNKNOWN rows. The object derives only from IDispatch, so
        // that pointer also serves as its IUnknown.
        source.pdispVal = &object;
        VARIANT result;
        VariantInit(&result);
        ASSERT_EQ(VariantChangeType(&result, &source, 0, c.to), c.result);
        // A success holds exactly one new reference in the result. A failure must leave the count
        // balanced.
        EXPECT_EQ(object.references(), c.result == S_OK ? 2u : 1u);
        if (c.result == S_OK) {
            EXPECT_EQ(result.punkVal, static_cast<IUnknown*>(&object));
        }
        VariantClear(&result);
        // Clearing the result released the reference the conversion took, so the count is back to
        // the object's own one.
        EXPECT_EQ(object.references(), 1u);
    }
}

TEST(ChangeType, NullObjectStaysNull) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_DISPATCH;
    VARIANT result;
    VariantInit(&result);
    // Converting this VT_DISPATCH source to VT_UNKNOWN must succeed and leave punkVal null.
    ASSERT_EQ(VariantChangeType(&result, &source, 0, VT_UNKNOWN), S_OK);
    expect_holds(result, none_of(VT_UNKNOWN));
}

TEST(ChangeType, ArraysOnlyToTheSameArrayType) {
    SAFEARRAY* bytes = SafeArrayCreateVector(VT_UI1, 0, 2);
    // Marks the second byte so the copy can be shown to carry the array's contents.
    static_cast<uint8_t*>(bytes->pvData)[1] = 0x5C;
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_UI1 | VT_ARRAY | VT_BYREF;
    // pparray points at the local `bytes` variable, so the source does not own the array.
    reference.pparray = &bytes;
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(VariantChangeType(&result, &reference, 0, VT_UI1 | VT_ARRAY), S_OK);
    // The conversion yields a new array holding the same bytes, not the referenced one itself.
    ASSERT_NE(result.parray, bytes);
    EXPECT_EQ(static_cast<uint8_t*>(result.parray->pvData)[1], 0x5C);
    // Each failing call leaves `result` holding the earlier copy, since a failure keeps the
    // destination unchanged.
    for (VARTYPE other : {VARTYPE(VT_I2 | VT_ARRAY), VARTYPE(VT_BSTR), VARTYPE(VT_UI1), VARTYPE(VT_BOOL)})
        EXPECT_EQ(VariantChangeType(&result, &reference, 0, other), DISP_E_TYPEMISMATCH) << other;
    // The copy belongs to result. The original is destroyed separately because the reference never
    // owned it.
    VariantClear(&result);
    SafeArrayDestroy(bytes);
}

}  // namespace
