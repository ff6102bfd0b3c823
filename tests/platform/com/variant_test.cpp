// Who owns what in a VARIANT: these run under ASan, which reports any leak or double free.
#include <gtest/gtest.h>

#include "com_test_support.h"
#include "vela/com/bstr.h"
#include "vela/com/safearray.h"

namespace {

using vela::com_test::CountedObject;

// Builds a VARIANT that owns a new BSTR from make_bstr. The caller must clear it, or ASan reports
// the string as leaked.
VARIANT text_variant(const char* text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = vela::com::make_bstr(text);
    return v;
}

// Builds a VARIANT that owns a one-dimensional VT_UI1 SafeArray with lower bound 0 and one element
// per byte, and writes the bytes straight into pvData.
VARIANT byte_array_variant(std::initializer_list<uint8_t> bytes) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_UI1 | VT_ARRAY;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, uint32_t(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), static_cast<uint8_t*>(v.parray->pvData));
    return v;
}

TEST(Variant, InitAndClearLeaveEmpty) {
    VARIANT v;
    // Setting vt before VariantInit shows that VariantInit overwrites whatever the slot already
    // held.
    v.vt = VT_I4;
    VariantInit(&v);
    EXPECT_EQ(v.vt, VT_EMPTY);
    v = text_variant("owned");
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(v.vt, VT_EMPTY);
    // Clearing a VARIANT that is already empty succeeds again. Only a null pointer is refused.
    EXPECT_EQ(VariantClear(&v), S_OK);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}

TEST(Variant, ClearReleasesInterfaces) {
    CountedObject object;
    // Each pass adds one reference and hands it to the VARIANT. Clearing must release it under
    // either interface type, so the count is back to 1 after every pass.
    for (VARTYPE vt : {VT_DISPATCH, VT_UNKNOWN}) {
        object.AddRef();
        VARIANT v;
        VariantInit(&v);
        v.vt = vt;
        v.pdispVal = &object;
        EXPECT_EQ(VariantClear(&v), S_OK);
        EXPECT_EQ(object.references(), 1u) << vt;
    }
}

TEST(Variant, CopyDuplicatesStringsKeepingTheirLength) {
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_BSTR;
    // The string holds an embedded NUL. A copy that measured it as a C string would keep only the
    // first character.
    source.bstrVal = SysAllocStringLen(u"a\0b", 3);
    VARIANT copy = text_variant("replaced");  // its string must be freed by the copy
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, VT_BSTR);
    EXPECT_NE(copy.bstrVal, source.bstrVal);
    EXPECT_EQ(std::u16string_view(copy.bstrVal, SysStringLen(copy.bstrVal)), std::u16string_view(u"a\0b", 3));
    VariantClear(&copy);
    // Clearing the copy must leave the source's string whole.
    EXPECT_EQ(SysStringLen(source.bstrVal), 3u);
    VariantClear(&source);
}

TEST(Variant, CopyAddRefsInterfaces) {
    CountedObject object;
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_DISPATCH;
    // The source borrows the object's existing reference and is never cleared. Only the copy's
    // AddRef shows: the count goes from 1 to 2, and clearing the copy brings it back to 1.
    source.pdispVal = &object;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.pdispVal, &object);
    EXPECT_EQ(object.references(), 2u);
    VariantClear(&copy);
    EXPECT_EQ(object.references(), 1u);
}

TEST(Variant, CopyDuplicatesArrays) {
    VARIANT source = byte_array_variant({1, 2, 0xFF});
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &source), S_OK);
    EXPECT_EQ(copy.vt, VT_UI1 | VT_ARRAY);
    ASSERT_NE(copy.parray, source.parray);
    ASSERT_EQ(copy.parray->rgsabound[0].cElements, 3u);
    EXPECT_EQ(static_cast<uint8_t*>(copy.parray->pvData)[2], 0xFF);
    // The source is cleared before the copy is read. If the copy shared the source's data, ASan
    // would report a use after free.
    VariantClear(&source);
    EXPECT_EQ(static_cast<uint8_t*>(copy.parray->pvData)[0], 1);
    VariantClear(&copy);
}

// A reference points at the caller's storage: copies share it and clearing frees nothing.
TEST(Variant, ReferencesAreNotOwned) {
    BSTR text = vela::com::make_bstr("caller's");
    VARIANT reference;
    VariantInit(&reference);
    reference.vt = VT_BSTR | VT_BYREF;
    reference.pbstrVal = &text;
    VARIANT copy;
    VariantInit(&copy);
    ASSERT_EQ(VariantCopy(&copy, &reference), S_OK);
    EXPECT_EQ(copy.pbstrVal, &text);
    // Clearing a VT_BYREF variant must not free *pbstrVal. That is why text is still readable
    // below and is freed exactly once, by hand.
    EXPECT_EQ(VariantClear(&copy), S_OK);
    EXPECT_EQ(VariantClear(&reference), S_OK);
    EXPECT_EQ(vela::com::to_utf8(text), "caller's");
    SysFreeString(text);
}

TEST(Variant, CopyOntoItselfChangesNothing) {
    VARIANT v = text_variant("same");
    const BSTR before = v.bstrVal;
    // A copy that cleared the destination before reading the source would free the very string it
    // reads. So the pointer must come back unchanged.
    EXPECT_EQ(VariantCopy(&v, &v), S_OK);
    EXPECT_EQ(v.bstrVal, before);
    VariantClear(&v);
}

TEST(Variant, BadTypesAreRefusedAndLeaveTheDestination) {
    // VariantCopy and VariantClear must both reject each of these types with DISP_E_BADVARTYPE.
    for (VARTYPE bad : {VARTYPE(99), VARTYPE(VT_EMPTY | VT_BYREF), VARTYPE(VT_VARIANT), VARTYPE(VT_I4 | 0x8000)}) {
        SCOPED_TRACE(bad);
        VARIANT source;
        VariantInit(&source);
        source.vt = bad;
        VARIANT destination = text_variant("kept");
        // A refused copy leaves the destination's string in place. It still owns the string, which
        // is freed by the clear below.
        EXPECT_EQ(VariantCopy(&destination, &source), DISP_E_BADVARTYPE);
        EXPECT_EQ(vela::com::to_utf8(destination.bstrVal), "kept");
        EXPECT_EQ(VariantClear(&source), DISP_E_BADVARTYPE);
        VariantClear(&destination);
    }
}

}  // namespace
