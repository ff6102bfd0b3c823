/*
 * Tests of BSTR and SAFEARRAY. The BSTR tests check the byte-count prefix and trailing zero,
 * embedded zeros, null handling, and UTF-8/UTF-16 conversion, including malformed input. The
 * SAFEARRAY tests check what SafeArrayCreateVector builds for each element type, bounds and
 * argument errors, and locking. They also check that copying and destroying duplicate and release
 * owned elements, and that descriptors altered after creation are refused. UniqueBstr frees each
 * string at scope end.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "com_test_support.h"
#include "vela/com/bstr.h"
#include "vela/com/safearray.h"

namespace {

using vela::com::UniqueBstr;
using vela::com_test::CountedObject;

// BSTR keeps its length in bytes in the four bytes before the text; memcpy reads them without
// assuming alignment. For "Vela" that is 4 characters, 8 bytes.
uint32_t length_prefix(BSTR text) {
    uint32_t bytes;
    std::memcpy(&bytes, reinterpret_cast<const char*>(text) - 4, 4);
    return bytes;
}

TEST(Bstr, CountsBytesBeforeTheTextAndEndsWithZero) {
    const UniqueBstr text(SysAllocString(u"Vela"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text.get()), 4u);
    EXPECT_EQ(length_prefix(text.get()), 8u);
    // Comparing 5 units checks the zero terminator after the 4 characters.
    EXPECT_EQ(std::u16string_view(text.get(), 5), std::u16string_view(u"Vela\0", 5));
}

TEST(Bstr, KeepsEmbeddedZerosAndZeroFillsWithoutText) {
    // With an explicit length the zero in the middle is kept and counted: length 3.
    const UniqueBstr zeros(SysAllocStringLen(u"a\0b", 3));
    EXPECT_EQ(SysStringLen(zeros.get()), 3u);
    EXPECT_EQ(std::u16string_view(zeros.get(), 3), std::u16string_view(u"a\0b", 3));
    // Null text with length 5 gives 5 zeroed units plus the terminator, so indices 0 to 5 are
    // checked.
    const UniqueBstr blank(SysAllocStringLen(nullptr, 5));
    ASSERT_EQ(SysStringLen(blank.get()), 5u);
    for (int i = 0; i <= 5; ++i) EXPECT_EQ(blank.get()[i], u'\0');
    const UniqueBstr empty(SysAllocString(u""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty.get()), 0u);
}

TEST(Bstr, NullIsTheEmptyString) {
    // Null text gives a null BSTR; a null BSTR counts as length 0, frees as a no-op and converts
    // to "".
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
    EXPECT_EQ(vela::com::to_utf8(static_cast<const OLECHAR*>(nullptr)), "");
}

TEST(Bstr, Utf8RoundTrip) {
    struct Case {
        const char* utf8;
        std::u16string_view utf16;
    };
    const Case cases[] = {
        {"", u""},
        {"ASCII 0x5C", u"ASCII 0x5C"},
        {"Temp\xC3\xA9rature", u"Temp\u00E9rature"},
        {"\xE2\x82\xAC 5", u"\u20AC 5"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},  // outside the BMP: a surrogate pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        const UniqueBstr text(vela::com::make_bstr(c.utf8));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::u16string_view(text.get(), SysStringLen(text.get())), c.utf16);
        EXPECT_EQ(vela::com::to_utf8(text.get()), c.utf8);
    }
}

TEST(Bstr, MalformedTextBecomesReplacementCharacters) {
    // Each bad sequence becomes U+FFFD: a stray 0xFF, a lead byte with no continuation, and an
    // overlong pair (one per byte). A lone high surrogate becomes EF BF BD, the UTF-8 of U+FFFD,
    // and the following x is kept.
    EXPECT_EQ(vela::com::to_utf16("a\xFF" "b"), u"a\uFFFDb");
    EXPECT_EQ(vela::com::to_utf16("\xC3"), u"\uFFFD");              // cut short
    EXPECT_EQ(vela::com::to_utf16("\xC0\xAF"), u"\uFFFD\uFFFD");    // overlong
    EXPECT_EQ(vela::com::to_utf8(std::u16string_view(u"\xD800x", 2)), "\xEF\xBF\xBDx");  // lone surrogate
}

// The expected cbElements for each type and the FADF_ flag marking elements the array owns
// (strings, interfaces, variants).
struct ElementType {
    VARTYPE vt;
    uint32_t size;
    uint16_t feature;
};
const ElementType kElementTypes[] = {
    {VT_UI1, 1, 0},
    {VT_I2, 2, 0},
    {VT_I4, 4, 0},
    {VT_R8, 8, 0},
    {VT_BOOL, 2, 0},
    {VT_BSTR, sizeof(BSTR), FADF_BSTR},
    {VT_UNKNOWN, sizeof(IUnknown*), FADF_UNKNOWN},
    {VT_DISPATCH, sizeof(IDispatch*), FADF_DISPATCH},
    {VT_VARIANT, sizeof(VARIANT), FADF_VARIANT},
};

TEST(SafeArray, VectorDescribesItsElements) {
    for (const ElementType& type : kElementTypes) {
        SCOPED_TRACE(type.vt);
        // Lower bound -2 with 3 elements gives upper bound -2 + 3 - 1 = 0.
        SAFEARRAY* array = SafeArrayCreateVector(type.vt, -2, 3);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->cDims, 1u);
        EXPECT_EQ(array->cbElements, type.size);
        EXPECT_EQ(array->fFeatures, FADF_HAVEVARTYPE | type.feature);
        EXPECT_EQ(array->rgsabound[0].cElements, 3u);
        VARTYPE vt = 0;
        EXPECT_EQ(SafeArrayGetVartype(array, &vt), S_OK);
        EXPECT_EQ(vt, type.vt);
        int32_t lower = 0, upper = 0;
        EXPECT_EQ(SafeArrayGetLBound(array, 1, &lower), S_OK);
        EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
        EXPECT_EQ(lower, -2);
        EXPECT_EQ(upper, 0);
        const auto* bytes = static_cast<const uint8_t*>(array->pvData);
        for (uint32_t i = 0; i < 3 * type.size; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;
        EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    }
}

TEST(SafeArray, RefusesTypesItCannotHold) {
    // Empty, null, array- or byref-qualified types and an unlisted type code are all refused with
    // a null array.
    for (VARTYPE vt : {VARTYPE(VT_EMPTY), VARTYPE(VT_NULL), VARTYPE(VT_UI1 | VT_ARRAY), VARTYPE(VT_I2 | VT_BYREF), VARTYPE(99)})
        EXPECT_EQ(SafeArrayCreateVector(vt, 0, 1), nullptr) << vt;
}

TEST(SafeArray, EmptyVectorStillHasData) {
    // Zero elements still allocate data; the upper bound is 0 + 0 - 1 = -1.
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 0);
    ASSERT_NE(array, nullptr);
    EXPECT_NE(array->pvData, nullptr);
    int32_t upper = 0;
    EXPECT_EQ(SafeArrayGetUBound(array, 1, &upper), S_OK);
    EXPECT_EQ(upper, -1);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, ArgumentErrors) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, 2);
    int32_t bound = 0;
    VARTYPE vt = 0;
    // Dimensions count from 1, so dimension 2 of a vector and dimension 0 are both bad indexes.
    EXPECT_EQ(SafeArrayGetLBound(array, 2, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(array, 0, &bound), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetVartype(nullptr, &vt), E_INVALIDARG);
    EXPECT_EQ(SafeArrayGetVartype(array, nullptr), E_INVALIDARG);
    EXPECT_EQ(SafeArrayDestroy(nullptr), S_OK);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

TEST(SafeArray, LockedArrayIsNotDestroyed) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, 4);
    void* data = nullptr;
    // AccessData locks the array and hands out pvData. Destroy refuses while it is locked and
    // leaves the array intact, and unlocking twice is E_UNEXPECTED.
    ASSERT_EQ(SafeArrayAccessData(array, &data), S_OK);
    EXPECT_EQ(data, array->pvData);
    static_cast<uint8_t*>(data)[3] = 0x5C;
    EXPECT_EQ(SafeArrayDestroy(array), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(array), S_OK);
    EXPECT_EQ(SafeArrayUnaccessData(array), E_UNEXPECTED);
    EXPECT_EQ(SafeArrayDestroy(array), S_OK);
}

// Destroying releases what the elements own; copying duplicates it. (ASan sees any leak.)
TEST(SafeArray, CopyAndDestroyOwnTheElements) {
    CountedObject object;
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 1, 2);
    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    // With lower bound 1, pvData[1] is the element with index 2. pvData[0] stays null, and the
    // copy keeps it null.
    static_cast<BSTR*>(strings->pvData)[1] = vela::com::make_bstr("second");
    auto* items = static_cast<VARIANT*>(variants->pvData);
    items[0].vt = VT_DISPATCH;
    items[0].pdispVal = &object;
    // The variant array now owns a reference, taking the count from 1 to 2; the copy adds one
    // more, giving 3.
    object.AddRef();
    items[1].vt = VT_BSTR;
    items[1].bstrVal = vela::com::make_bstr("inner");

    SAFEARRAY* string_copy = nullptr;
    SAFEARRAY* variant_copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(strings, &string_copy), S_OK);
    ASSERT_EQ(SafeArrayCopy(variants, &variant_copy), S_OK);
    EXPECT_EQ(string_copy->rgsabound[0].lLbound, 1);
    const BSTR copied = static_cast<BSTR*>(string_copy->pvData)[1];
    EXPECT_NE(copied, static_cast<BSTR*>(strings->pvData)[1]);
    EXPECT_EQ(vela::com::to_utf8(copied), "second");
    EXPECT_EQ(static_cast<BSTR*>(string_copy->pvData)[0], nullptr);
    EXPECT_EQ(object.references(), 3u);
    EXPECT_EQ(vela::com::to_utf8(static_cast<VARIANT*>(variant_copy->pvData)[1].bstrVal), "inner");

    for (SAFEARRAY* array : {strings, variants, string_copy, variant_copy}) EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    // Destroying both variant arrays releases their two references, leaving only the object's own.
    EXPECT_EQ(object.references(), 1u);
}

// An array whose descriptor no longer matches its kept element type (a client wrote into it)
// is refused rather than read past its data; once mended it copies and goes as usual.
TEST(SafeArray, DescriptorsThatBelieTheirTypeAreRefused) {
    struct Case {
        const char* what;
        VARTYPE vt;
        uint32_t count;
        uint32_t element_size;  // written over the descriptor's
        bool drop_data;
        uint16_t dimensions;
    } cases[] = {{"elements smaller than their type", VT_BOOL, 47, 1, false, 1},
                 {"elements of no size and no data", VT_UI1, 14, 0, true, 1},
                 {"elements larger than their type", VT_I2, 3, 4, false, 1},
                 {"no dimension", VT_UI1, 3, 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SAFEARRAY* array = SafeArrayCreateVector(c.vt, 0, c.count);
        ASSERT_NE(array, nullptr);
        // The header is saved so that, after the refused calls, the array can be restored and
        // destroyed normally, freeing its data.
        const SAFEARRAY original = *array;
        // The cases make the size disagree with the type: a VT_BOOL of 47 one-byte elements, a
        // VT_UI1 of size 0 with no data, and a VT_I2 claiming 4 bytes, so copying would read 12
        // bytes from 6. The last case has no dimension.
        array->cbElements = c.element_size;
        array->cDims = c.dimensions;
        if (c.drop_data) array->pvData = nullptr;
        SAFEARRAY* copy = nullptr;
        EXPECT_EQ(SafeArrayCopy(array, &copy), E_INVALIDARG);
        EXPECT_EQ(copy, nullptr);
        VARIANT holder, target;
        VariantInit(&target);
        holder.vt = VT_ARRAY | c.vt;
        holder.parray = array;
        // VariantCopy of an array variant checks the same descriptor and refuses it too.
        EXPECT_EQ(VariantCopy(&target, &holder), E_INVALIDARG);
        EXPECT_EQ(SafeArrayDestroy(array), E_INVALIDARG);
        *array = original;
        EXPECT_EQ(SafeArrayDestroy(array), S_OK);
    }
}

}  // namespace
