/*
 * Checks that the COM types match the Windows in-memory layout: field offsets, scalar widths and
 * the byte order of a GUID. It also tests GUID text, which is written in capitals inside braces
 * and read back in either case. Any deviation from the exact 38-character braced form is refused.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "vela/com/dispatch.h"
#include "vela/com/guid.h"

namespace {

struct Offset {
    const char* field;
    std::size_t actual;
    std::size_t expected;
};

// Where Windows puts each field (natural alignment), on this machine's pointer size.
TEST(Layout, FieldsSitWhereWindowsPutsThem) {
    // Pointer-sized offsets are written in terms of P so the expectations hold for both 4- and
    // 8-byte pointers. For example, DISPPARAMS.cArgs is at 16 and cNamedArgs at 20 when P is 8.
    constexpr std::size_t P = sizeof(void*);
    // Every VARIANT member shares offset 8, after vt and the three reserved 16-bit words before
    // the union.
    const Offset offsets[] = {
        {"GUID.Data2", offsetof(GUID, Data2), 4},
        {"GUID.Data3", offsetof(GUID, Data3), 6},
        {"GUID.Data4", offsetof(GUID, Data4), 8},
        {"SAFEARRAY.fFeatures", offsetof(SAFEARRAY, fFeatures), 2},
        {"SAFEARRAY.cbElements", offsetof(SAFEARRAY, cbElements), 4},
        {"SAFEARRAY.cLocks", offsetof(SAFEARRAY, cLocks), 8},
        {"VARIANT.bstrVal", offsetof(VARIANT, bstrVal), 8},
        {"VARIANT.boolVal", offsetof(VARIANT, boolVal), 8},
        {"VARIANT.pdispVal", offsetof(VARIANT, pdispVal), 8},
        {"VARIANT.parray", offsetof(VARIANT, parray), 8},
        {"VARIANT.pvarVal", offsetof(VARIANT, pvarVal), 8},
        {"DISPPARAMS.rgdispidNamedArgs", offsetof(DISPPARAMS, rgdispidNamedArgs), P},
        {"DISPPARAMS.cArgs", offsetof(DISPPARAMS, cArgs), 2 * P},
        {"DISPPARAMS.cNamedArgs", offsetof(DISPPARAMS, cNamedArgs), 2 * P + 4},
        {"EXCEPINFO.wReserved", offsetof(EXCEPINFO, wReserved), 2},
        {"EXCEPINFO.bstrSource", offsetof(EXCEPINFO, bstrSource), P},
        {"EXCEPINFO.bstrHelpFile", offsetof(EXCEPINFO, bstrHelpFile), 3 * P},
        {"EXCEPINFO.dwHelpContext", offsetof(EXCEPINFO, dwHelpContext), 4 * P},
        {"EXCEPINFO.scode", offsetof(EXCEPINFO, scode), 7 * P},
    };
    // The field name is streamed into the message so a failure says which offset moved.
    for (const Offset& offset : offsets) EXPECT_EQ(offset.actual, offset.expected) << offset.field;
}

TEST(Layout, ScalarTypesHaveTheirWindowsWidths) {
    EXPECT_EQ(sizeof(VARIANT_BOOL), 2u);
    EXPECT_EQ(sizeof(OLECHAR), 2u);
    EXPECT_EQ(sizeof(VARTYPE), 2u);
    EXPECT_EQ(sizeof(HRESULT), 4u);
    EXPECT_EQ(sizeof(SCODE), 4u);
    EXPECT_EQ(sizeof(DISPID), 4u);
}

// In memory a GUID is Data1 to Data3 little-endian, then Data4's bytes as written.
TEST(Layout, GuidBytesInMemory) {
    // guid() is usable in a constant expression, so the text is parsed at compile time here.
    constexpr GUID g = vela::com::guid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    // Data1 0x00112233 is stored as 33 22 11 00, and Data2 and Data3 are byte-swapped likewise.
    // The last eight bytes keep their written order.
    const uint8_t expected[16] = {0x33, 0x22, 0x11, 0x00, 0x55, 0x44, 0x77, 0x66,
                                  0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF};
    EXPECT_EQ(std::memcmp(&g, expected, sizeof expected), 0);
}

constexpr const char* kText = "{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}";

TEST(GuidText, WritesTheRegistryFormInCapitals) {
    // Lower-case hex digits in the input come out upper-case.
    EXPECT_EQ(vela::com::to_string(vela::com::guid("{6f1d2c3b-0a4e-4b57-9c21-8d3e5f7a1b90}")), kText);
    EXPECT_EQ(vela::com::to_string(vela::com::IID_IDispatch), "{00020400-0000-0000-C000-000000000046}");
}

TEST(GuidText, ReadsEitherCaseBack) {
    // Upper, lower and mixed case must all parse to the same GUID and print back identically in
    // capitals.
    for (const char* text : {kText, "{6f1d2c3b-0a4e-4b57-9c21-8d3e5f7a1b90}", "{6f1D2c3B-0A4e-4b57-9C21-8d3E5f7A1b90}"}) {
        SCOPED_TRACE(text);
        const auto parsed = vela::com::parse_guid(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, vela::com::guid(kText));
        EXPECT_EQ(vela::com::to_string(*parsed), kText);
    }
}

TEST(GuidText, RefusesAnythingButTheExactForm) {
    const char* malformed[] = {
        "",
        "6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90",      // no braces
        "{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90",     // not closed
        "{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B9}",     // a digit short
        "{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B900}",   // a digit too many
        "{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B9G}",    // not hexadecimal
        "{6F1D2C3B0-A4E-4B57-9C21-8D3E5F7A1B90}",    // hyphen misplaced
        "{6F1D2C3B-0A4E-4B57-9C2118D3E5F7A1B90-}",   // hyphen misplaced
        " {6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}",   // blank before
        "(6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90)",    // wrong brackets
        "{+F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}",    // a sign is no digit
    };
    // Each malformed text must give an empty optional rather than a partly parsed GUID.
    for (const char* text : malformed) EXPECT_FALSE(vela::com::parse_guid(text).has_value()) << text;
}

}  // namespace
