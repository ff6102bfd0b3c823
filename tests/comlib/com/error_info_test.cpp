// Rich error information as a binary client reads it: every object says which interfaces leave
// it; a failing member leaves its text for GetErrorInfo; a member that succeeds leaves none.

#include <gtest/gtest.h>

#include "surface_fixture.h"
#include "vela/com/bstr.h"
#include "vela/com/error_object.h"

namespace {

using namespace vela::velacom;
using vela::com::ComPtr;
using vela::test::child;
using vela::test::LibrarySurface;
using vela::test::published_iid;

// The description GetErrorInfo hands over, or "(none)".
std::string taken_description() {
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) != S_OK || !info) return "(none)";
    BSTR text = nullptr;
    EXPECT_EQ(info->GetDescription(&text), S_OK);
    const vela::com::UniqueBstr owned(text);
    info->Release();
    return vela::com::to_utf8(text);
}

class RichErrors : public LibrarySurface {};

TEST_F(RichErrors, EveryObjectSaysItsInterfacesLeaveErrorInformation) {
    machine("port 0x378 board chip eeprom; host 0xB00 chip");
    auto root_object = root();
    auto port = child(*root_object, &_VelaComPort::get_PrinterPort);
    struct Case {
        const char* what;
        IUnknown* object;
        IID own, other;
    } cases[] = {
        {"VelaComPort", root_object.get(), published_iid("VelaComPort"), published_iid("SMBus")},
        {"PrinterPort (earlier identifier)", port.get(), published_iid("PrinterPort", 1), published_iid("EEPROM")},
        {"SMBus", child(*root_object, &_VelaComPort::get_SMBus).get(), published_iid("SMBus"), vela::com::IID_IDispatch},
        {"EEPROM", child(*port, &_PrinterPort::get_EEPROM).get(), published_iid("EEPROM"), published_iid("DataPort")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<ISupportErrorInfo> support;
        ASSERT_EQ(c.object->QueryInterface(vela::com::IID_ISupportErrorInfo, reinterpret_cast<void**>(support.put())),
                  S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.own), S_OK);
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(c.other), S_FALSE);
        // Both tables belong to one object: its identity is the same from either.
        IUnknown* from_support = nullptr;
        IUnknown* from_object = nullptr;
        ASSERT_EQ(support->QueryInterface(vela::com::IID_IUnknown, reinterpret_cast<void**>(&from_support)), S_OK);
        ASSERT_EQ(c.object->QueryInterface(vela::com::IID_IUnknown, reinterpret_cast<void**>(&from_object)), S_OK);
        EXPECT_EQ(from_support, from_object);
        from_support->Release();
        from_object->Release();
    }
}

TEST_F(RichErrors, FailureLeavesItsTextAndSuccessLeavesNone) {
    machine("port 0x378 board chip; host 0xB00 chip");
    auto adapter = child(*root(), &_VelaComPort::get_SMBus);
    uint8_t value = 0;
    ASSERT_EQ(adapter->PortRead(0x2F, 0x3E, &value), CTL_E_DEVICEIOERROR);
    EXPECT_EQ(taken_description(),
              "ReadSMB: cannot read register 0x3E of device 0x2F on the host SMBus at base 0xB00: no device answered");
    EXPECT_EQ(taken_description(), "(none)");  // handed over once

    ASSERT_EQ(adapter->PortRead(0x2F, 0x3E, &value), CTL_E_DEVICEIOERROR);
    ASSERT_EQ(adapter->PortRead(0x2E, 0x3E, &value), S_OK);  // a success clears the old text
    EXPECT_EQ(taken_description(), "(none)");

    ASSERT_EQ(adapter->PortRead(0x2F, 0x3E, &value), CTL_E_DEVICEIOERROR);
    ASSERT_EQ(adapter->get_FrameDelay(nullptr), E_POINTER);  // so does a refused call
    EXPECT_EQ(taken_description(), "(none)");
}

}  // namespace
