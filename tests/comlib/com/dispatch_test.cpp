/*
 * Drives the library objects only through IDispatch late binding, as a script client would: names
 * are resolved with GetIDsOfNames, and arguments are given in declaration order and reversed into
 * DISPPARAMS. Small helpers build VARIANTs, and Call owns a call's result and exception strings.
 * The tests check that names are matched regardless of case and that arguments are coerced. They
 * also cover by-reference arguments, malformed DISPPARAMS, the DISP_E code and argument index for
 * each bad call, and member failures returned as exceptions. Above all, they check that a refused
 * argument leaves the simulated port and chip untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "com/member_tables.h"
#include "sim/board.h"
#include "sim/tmx7410.h"
#include "surface_fixture.h"
#include "vela/com/bstr.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::test::LibrarySurface;
using vela::test::published_clsid;

// Numbers go in as VT_R8, so the dispatch layer must coerce them to each member's own type.
VARIANT number(double v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_R8;
    x.dblVal = v;
    return x;
}

// The BSTR allocated here is freed when invoke clears its arguments.
VARIANT text(const char* t) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = vela::com::make_bstr(t);
    return x;
}

VARIANT object(IDispatch* d) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_DISPATCH;
    x.pdispVal = d;
    // The extra reference is released by the VariantClear in invoke, leaving the caller's count
    // balanced.
    if (d) d->AddRef();
    return x;
}

// One late-bound call: by name, with the arguments in declaration order.
struct Call {
    HRESULT hr = E_FAIL;
    VARIANT result{};
    // UINT32_MAX is left in place when the call names no bad argument, so tests can tell no
    // argument was blamed.
    uint32_t bad_argument = UINT32_MAX;
    EXCEPINFO exception{};
    // SysFreeString accepts null, so a call that raised no exception frees nothing.
    ~Call() {
        VariantClear(&result);
        SysFreeString(exception.bstrSource);
        SysFreeString(exception.bstrDescription);
    }
};

// args is taken by value, so the vector reversed and cleared here is invoke's own copy. Clearing a
// VT_BYREF copy does not free the memory it points to. The arguments are cleared even when name
// lookup fails.
void invoke(Call& call, IDispatch* target, const char* name, uint16_t flags, std::vector<VARIANT> args = {}) {
    std::u16string wide = vela::com::to_utf16(name);
    OLECHAR* names[] = {wide.data()};
    DISPID id = 0;
    call.hr = target->GetIDsOfNames(vela::com::IID_NULL, names, 1, 0, &id);
    if (SUCCEEDED(call.hr)) {
        // IDispatch wants the last argument first: {0x5C, "62"} becomes rgvarg[0] = "62" and
        // rgvarg[1] = 0x5C.
        std::reverse(args.begin(), args.end());
        DISPID put = DISPID_PROPERTYPUT;
        // A property put must carry one named argument, DISPID_PROPERTYPUT, for its value.
        const bool is_put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
        // The fields are in the order rgvarg, rgdispidNamedArgs, cArgs, cNamedArgs.
        DISPPARAMS params{args.data(), is_put ? &put : nullptr, uint32_t(args.size()), is_put ? 1u : 0u};
        VariantInit(&call.result);
        call.hr = target->Invoke(id, vela::com::IID_NULL, 0, flags, &params, &call.result, &call.exception,
                                 &call.bad_argument);
    }
    for (VARIANT& a : args) VariantClear(&a);
}

// A property's object through late binding.
ComPtr<IDispatch> get_object(IDispatch* target, const char* name) {
    Call c;
    invoke(c, target, name, DISPATCH_PROPERTYGET);
    EXPECT_EQ(c.hr, S_OK) << name;
    EXPECT_EQ(c.result.vt, VT_DISPATCH) << name;
    // When the get fails, null is returned rather than whatever the result holds.
    return ComPtr<IDispatch>(c.hr == S_OK ? c.result.pdispVal : nullptr);
}

class LateBinding : public LibrarySurface {
protected:
    void SetUp() override { machine(); }
    ComPtr<IDispatch> engine() {
        auto r = create<IDispatch>(published_clsid("VelaComPort"));
        // The lowercase name checks that member lookup ignores case.
        return get_object(get_object(r.get(), "PrinterPort").get(), "smbusprotocall");
    }
};

// "PORTREAD" must resolve despite its case, and the text "62" must be coerced to register byte 62
// (0x3E) of the chip at 0x5C.
TEST_F(LateBinding, CompanyIdByNamesOnly) {
    auto e = engine();
    Call put;
    invoke(put, e.get(), "DataInverted", DISPATCH_PROPERTYPUT, {number(0)});
    ASSERT_EQ(put.hr, S_OK);
    Call read;
    // Method and property-get flags are combined, which a script caller may send for a call that
    // returns a value.
    invoke(read, e.get(), "PORTREAD", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {number(0x5C), text("62")});
    ASSERT_EQ(read.hr, S_OK);
    EXPECT_EQ(read.result.vt, VT_UI1);
    EXPECT_EQ(read.result.bVal, 0x41);
}

// The member writes 0x3C to register 0x39, reading both bytes through the client's own pointers.
// The chip is then checked directly.
TEST_F(LateBinding, InOutArgumentsByReferenceAreTheClientsOwn) {
    auto e = engine();
    uint8_t reg = 0x39, value = 0x3C;
    VARIANT r, v;
    VariantInit(&r);
    VariantInit(&v);
    r.vt = v.vt = VT_BYREF | VT_UI1;
    r.pbVal = &reg;
    v.pbVal = &value;
    Call write;
    invoke(write, e.get(), "DataInverted", DISPATCH_PROPERTYPUT, {number(0)});
    // r and v are copied into the vector, so clearing the copies leaves reg and value untouched.
    invoke(write, e.get(), "PortWrite", DISPATCH_METHOD, {number(0x5C), r, v});
    EXPECT_EQ(write.hr, S_OK);
    EXPECT_EQ(world_->port(0).board()->chip()->peek(0x39), 0x3C);
}

// DISPPARAMS that count arguments they do not carry are refused before any member runs.
TEST_F(LateBinding, ArgumentCountsWithoutTheirArraysAreInvalid) {
    auto e = engine();
    VARIANT one = number(1);
    DISPID put = DISPID_PROPERTYPUT;
    struct Case {
        const char* what;
        const char* name;
        uint16_t flags;
        DISPPARAMS params;
    } cases[] = {{"arguments", "PortRead", DISPATCH_METHOD, {nullptr, nullptr, 2, 0}},
                 {"named arguments", "OrBits", DISPATCH_PROPERTYPUT, {&one, nullptr, 1, 1}},
                 {"both", "OrBits", DISPATCH_PROPERTYPUT, {nullptr, &put, 1, 1}}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string wide = vela::com::to_utf16(c.name);
        OLECHAR* names[] = {wide.data()};
        DISPID id = 0;
        ASSERT_EQ(e->GetIDsOfNames(vela::com::IID_NULL, names, 1, 0, &id), S_OK);
        // Null result, exception and argument-error pointers are fine here, because E_INVALIDARG
        // must come back before any of them would be written.
        EXPECT_EQ(e->Invoke(id, vela::com::IID_NULL, 0, c.flags, &c.params, nullptr, nullptr, nullptr), E_INVALIDARG);
    }
}

TEST_F(LateBinding, BlockWriteDataReferringToItselfIsATypeMismatch) {
    machine("port 0x378 board eeprom");
    auto r = create<IDispatch>(published_clsid("VelaComPort"));
    auto eeprom = get_object(get_object(r.get(), "PrinterPort").get(), "EEPROM");
    uint8_t count = 1;
    VARIANT byte_count, loop;
    byte_count.vt = VT_BYREF | VT_UI1;
    byte_count.pbVal = &count;
    loop.vt = VT_BYREF | VT_VARIANT;
    // The VARIANT refers to itself, and the member itself rejects it, so it surfaces as
    // DISP_E_EXCEPTION carrying CTL_E_TYPEMISMATCH.
    loop.pvarVal = &loop;
    Call write;
    invoke(write, eeprom.get(), "BlockWrite", DISPATCH_METHOD, {number(0), number(0), byte_count, loop});
    EXPECT_EQ(write.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(write.exception.scode, CTL_E_TYPEMISMATCH);
}

TEST_F(LateBinding, ErrorsOfTheCall) {
    auto e = engine();
    struct Case {
        const char* what;
        const char* name;
        uint16_t flags;
        std::vector<VARIANT> args;
        HRESULT hr;
        uint32_t bad_argument;
    };
    std::vector<Case> cases;
    cases.push_back({"unknown name", "PortReed", DISPATCH_METHOD, {}, DISP_E_UNKNOWNNAME, UINT32_MAX});
    cases.push_back({"too few", "PortRead", DISPATCH_METHOD, {number(0x5C)}, DISP_E_BADPARAMCOUNT, UINT32_MAX});
    cases.push_back({"too many", "Ack", DISPATCH_METHOD, {number(1)}, DISP_E_BADPARAMCOUNT, UINT32_MAX});
    // bad_argument indexes the reversed rgvarg. 256 is the last declared argument, so it is 0; in
    // the next case -1 is the first declared argument, so it is 1.
    cases.push_back({"byte overflow", "PortRead", DISPATCH_METHOD, {number(0x5C), number(256)}, DISP_E_OVERFLOW, 0});
    cases.push_back({"negative byte", "PortRead", DISPATCH_METHOD, {number(-1), number(1)}, DISP_E_OVERFLOW, 1});
    cases.push_back({"short overflow", "PortAddress", DISPATCH_PROPERTYPUT, {number(40000)}, DISP_E_OVERFLOW, 0});
    cases.push_back({"float overflow", "Delay", DISPATCH_PROPERTYPUT, {number(1e300)}, DISP_E_OVERFLOW, 0});
    cases.push_back({"not a number", "DeviceAddress", DISPATCH_PROPERTYPUT, {text("fifty")}, DISP_E_TYPEMISMATCH, 0});
    cases.push_back({"not a Boolean", "RepeatedStart", DISPATCH_PROPERTYPUT, {text("maybe")}, DISP_E_TYPEMISMATCH, 0});
    cases.push_back({"get of a method-only name", "Ack", DISPATCH_PROPERTYPUT, {number(1)}, DISP_E_MEMBERNOTFOUND, UINT32_MAX});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Call call;
        invoke(call, e.get(), c.name, c.flags, c.args);
        EXPECT_EQ(call.hr, c.hr);
        EXPECT_EQ(call.bad_argument, c.bad_argument);
    }
}

TEST_F(LateBinding, ObjectOfAnotherInterfaceIsATypeMismatch) {
    auto r = create<IDispatch>(published_clsid("VelaComPort"));
    auto usb = get_object(r.get(), "USB");
    Call set;
    // A putref with an object of another interface must be refused, and the existing PrinterPort
    // kept.
    invoke(set, r.get(), "PrinterPort", DISPATCH_PROPERTYPUTREF, {object(usb.get())});
    EXPECT_EQ(set.hr, DISP_E_TYPEMISMATCH);
    EXPECT_TRUE(get_object(r.get(), "PrinterPort"));  // unchanged
}

TEST_F(LateBinding, MemberFailureComesBackAsItsException) {
    machine("port 0x378 board busy");  // 98 SE: the first access takes the port, and is refused
    auto r = create<IDispatch>(published_clsid("VelaComPort"));
    auto control = get_object(get_object(r.get(), "PrinterPort").get(), "ControlPort");
    Call get;
    // A failing member comes back as DISP_E_EXCEPTION, with its code in scode and its message in
    // bstrDescription.
    invoke(get, control.get(), "Value", DISPATCH_PROPERTYGET);
    EXPECT_EQ(get.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(get.exception.scode, CTL_E_DEVICEIOERROR);
    EXPECT_EQ(vela::com::to_utf8(get.exception.bstrDescription),
              "InByte: the virtual port at 378h is busy: held by another driver");
}

// Every argument of every member, given a value of the wrong kind or out of range, is
// refused with its DISP_E code before the member runs: nothing reaches the port.
TEST_F(LateBinding, OutOfRangeArgumentsChangeNothing) {
    struct Interface {
        const char* name;
        CLSID clsid;
        std::span<const vela::com::Member> members;
    } interfaces[] = {
        {"VelaComPort", published_clsid("VelaComPort"), vela::com::members_of<_VelaComPort>()},
        {"PrinterPort", published_clsid("PrinterPort"), vela::com::members_of<_PrinterPort>()},
        {"SMBusProtocall", published_clsid("SMBusProtocall"), vela::com::members_of<_SMBusProtocall>()},
        {"SMBus", published_clsid("SMBus"), vela::com::members_of<_SMBus>()},
        {"EEPROM", published_clsid("EEPROM"), vela::com::members_of<_EEPROM>()},
        {"DataPort", published_clsid("DataPort"), vela::com::members_of<_DataPort>()},
        {"StatusPort", published_clsid("StatusPort"), vela::com::members_of<_StatusPort>()},
        {"ControlPort", published_clsid("ControlPort"), vela::com::members_of<_ControlPort>()},
    };
    sim::Tmx7410& chip = *world_->port(0).board()->chip();
    int refused = 0;
    for (const Interface& i : interfaces) {
        auto target = create<IDispatch>(i.clsid);
        for (const vela::com::Member& m : i.members) {
            // Each non-VARIANT argument in turn is made the bad one, while every other argument is
            // 0.
            for (uint32_t bad = 0; bad < m.arguments; ++bad) {
                const VARTYPE type = m.argument_types[bad] & VT_TYPEMASK;
                if (type == VT_VARIANT) continue;  // a VARIANT takes anything
                SCOPED_TRACE(testing::Message() << i.name << "." << m.name << " argument " << bad);
                std::vector<VARIANT> args;
                for (uint32_t a = 0; a < m.arguments; ++a)
                    args.push_back(a != bad ? number(0) : type == VT_BOOL || type == VT_DISPATCH ? text("x") : number(1e300));
                // The port counts and register 0x39 are snapshotted so the asserts below can prove
                // the member never ran.
                const auto before = world_->port(0).stats();
                const uint8_t limit = chip.peek(0x39);
                Call call;
                invoke(call, target.get(), std::string(m.name).c_str(), uint16_t(m.kind), args);
                EXPECT_EQ(call.hr, type == VT_BOOL || type == VT_DISPATCH ? DISP_E_TYPEMISMATCH : DISP_E_OVERFLOW);
                // The index is reversed to match rgvarg: with three arguments, the first declared
                // one is reported as 2.
                EXPECT_EQ(call.bad_argument, m.arguments - 1 - bad);
                EXPECT_EQ(world_->port(0).stats().data_writes, before.data_writes);
                EXPECT_EQ(world_->port(0).stats().other_accesses, before.other_accesses);
                EXPECT_EQ(chip.peek(0x39), limit);
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 40);  // the loop reached the members, not an empty table
}

}  // namespace
