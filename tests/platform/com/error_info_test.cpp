/*
 * Tests vela::com's HRESULT descriptions and its per-thread error text. describe must produce
 * "NAME (0xHEX): meaning" for every code it knows, and only the zero-padded hex for codes it does
 * not. The thread test checks that a description set on one thread is invisible to another and
 * survives that thread's own set.
 */
#include <gtest/gtest.h>

#include <thread>

#include "vela/com/error_info.h"

namespace {

using vela::com::describe;

TEST(ErrorInfo, DescribeNamesTheCodeAndItsMeaning) {
    // For example, REGDB_E_CLASSNOTREG yields its name, its eight-digit hex and its meaning.
    EXPECT_EQ(describe(REGDB_E_CLASSNOTREG), "REGDB_E_CLASSNOTREG (0x80040154): class not registered");
    EXPECT_EQ(describe(S_OK), "S_OK (0x00000000): success");
    // Unknown codes, failure or success alike, come out as bare hex padded to eight digits, e.g. 2
    // gives "0x00000002".
    EXPECT_EQ(describe(HRESULT(0x80001234)), "0x80001234");
    EXPECT_EQ(describe(HRESULT(0x00000002)), "0x00000002");
}

TEST(ErrorInfo, EveryDeclaredCodeHasItsName) {
    struct Named {
        HRESULT code;
        const char* name;
    };
    // Each of these codes must have a known name, unlike the bare-hex cases above.
    const Named codes[] = {
        {S_FALSE, "S_FALSE"},
        {E_NOTIMPL, "E_NOTIMPL"},
        {E_NOINTERFACE, "E_NOINTERFACE"},
        {E_POINTER, "E_POINTER"},
        {E_FAIL, "E_FAIL"},
        {E_OUTOFMEMORY, "E_OUTOFMEMORY"},
        {E_INVALIDARG, "E_INVALIDARG"},
        {E_UNEXPECTED, "E_UNEXPECTED"},
        {CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
        {CLASS_E_CLASSNOTAVAILABLE, "CLASS_E_CLASSNOTAVAILABLE"},
        {REGDB_E_READREGDB, "REGDB_E_READREGDB"},
        {REGDB_E_WRITEREGDB, "REGDB_E_WRITEREGDB"},
        {SELFREG_E_TYPELIB, "SELFREG_E_TYPELIB"},
        {SELFREG_E_CLASS, "SELFREG_E_CLASS"},
        {CO_E_CLASSSTRING, "CO_E_CLASSSTRING"},
        {CO_E_DLLNOTFOUND, "CO_E_DLLNOTFOUND"},
        {CO_E_ERRORINDLL, "CO_E_ERRORINDLL"},
        {DISP_E_UNKNOWNINTERFACE, "DISP_E_UNKNOWNINTERFACE"},
        {DISP_E_MEMBERNOTFOUND, "DISP_E_MEMBERNOTFOUND"},
        {DISP_E_PARAMNOTFOUND, "DISP_E_PARAMNOTFOUND"},
        {DISP_E_TYPEMISMATCH, "DISP_E_TYPEMISMATCH"},
        {DISP_E_UNKNOWNNAME, "DISP_E_UNKNOWNNAME"},
        {DISP_E_NONAMEDARGS, "DISP_E_NONAMEDARGS"},
        {DISP_E_BADVARTYPE, "DISP_E_BADVARTYPE"},
        {DISP_E_EXCEPTION, "DISP_E_EXCEPTION"},
        {DISP_E_OVERFLOW, "DISP_E_OVERFLOW"},
        {DISP_E_BADINDEX, "DISP_E_BADINDEX"},
        {DISP_E_ARRAYISLOCKED, "DISP_E_ARRAYISLOCKED"},
        {DISP_E_BADPARAMCOUNT, "DISP_E_BADPARAMCOUNT"},
        {DISP_E_PARAMNOTOPTIONAL, "DISP_E_PARAMNOTOPTIONAL"},
        {CTL_E_OVERFLOW, "CTL_E_OVERFLOW"},
        {CTL_E_SUBSCRIPTOUTOFRANGE, "CTL_E_SUBSCRIPTOUTOFRANGE"},
        {CTL_E_TYPEMISMATCH, "CTL_E_TYPEMISMATCH"},
        {CTL_E_FILENOTFOUND, "CTL_E_FILENOTFOUND"},
        {CTL_E_DEVICEIOERROR, "CTL_E_DEVICEIOERROR"},
        {CTL_E_DLLENTRYNOTFOUND, "CTL_E_DLLENTRYNOTFOUND"},
    };
    for (const Named& code : codes) {
        const std::string text = describe(code.code);
        // rfind from position 0 tests a prefix, so the text must start with the exact name
        // followed by " (0x".
        EXPECT_EQ(text.rfind(std::string(code.name) + " (0x", 0), 0u) << text;
        // There must be at least one character after "): ", so every listed code carries a
        // non-empty meaning.
        EXPECT_GT(text.size(), text.find("): ") + 3) << text;
    }
}

TEST(ErrorInfo, DescriptionBelongsToTheThread) {
    vela::com::set_error_description("main thread's failure");
    std::string seen_by_other;
    std::thread other([&] {
        // A new thread starts with an empty description, whatever the main thread set.
        seen_by_other = vela::com::error_description();
        vela::com::set_error_description("other thread's failure");
    });
    other.join();
    EXPECT_EQ(seen_by_other, "");
    // The other thread's set changed only its own description.
    EXPECT_EQ(vela::com::error_description(), "main thread's failure");
    vela::com::clear_error_description();
    EXPECT_EQ(vela::com::error_description(), "");
}

}  // namespace
