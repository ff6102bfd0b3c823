/*
 * Checks the OsInfo COM component the way clients create it. The suite registers the built library
 * with regsvr into a scratch registry named by VELA_COM_REGISTRY. The tests then create the
 * component by class identifier or by ProgID. One test pretends each emulated system in turn and
 * reads the build and platform texts. The other reads the type information and the registered type
 * library. TearDown clears any substituted version record, so later tests see the normal
 * selection.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "library_fixture.h"
#include "surface_fixture.h"
#include "vela/com/bstr.h"
#include "vela/com/typeinfo.h"
#include "vela/osinfo.h"
#include "virtual_machine.h"

namespace {

using vela::com::ComPtr;

// The component as the wizards create it: registered by regsvr, made by its class identifier.
class OsInfoComponent : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string registry = vela::test::scratch_path("osinfo-registry");
        // Removing the old registry file means entries left by an earlier run cannot satisfy the
        // lookups; only this registration counts.
        std::filesystem::remove(registry);
        setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
        ASSERT_EQ(vela::test::run_regsvr(vela::test::binary_folder() + "/libOsInfo.so"), 0);
    }
    void TearDown() override { vela::kernel::substitute_version(nullptr); }

    // Calls a BSTR property getter through a member pointer, converts the result to UTF-8 and
    // frees the BSTR, so each property read leaves nothing allocated.
    static std::string text_of(HRESULT (_OsInfo::*get)(BSTR*), _OsInfo& info) {
        BSTR value = nullptr;
        EXPECT_EQ((info.*get)(&value), S_OK);
        std::string text = vela::com::to_utf8(value);
        SysFreeString(value);
        return text;
    }
};

TEST_F(OsInfoComponent, ReportsTheSystemGetVersionExAReports) {
    struct Case {
        const char* os;
        const char* build;
        const char* platform;
    } cases[] = {{"95", "950", "Win32"},   {"95osr2", "1111", "Win32"},       {"98", "1998", "Win32"},
                 {"98se", "2222", "Win32"}, {"me", "3000", "Win32"},          {"nt4", "1381", "Windows NT"},
                 {"2000", "2195", "Windows NT"}, {"xp", "2600", "Windows NT"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        // Sets the system GetVersionExA reports before the object is created, so the component's
        // answers follow the pretended system.
        vela::test::pretend_os(c.os);
        ComPtr<_OsInfo> info;
        // The class identifier the program and the wizards create it by, as published.
        ASSERT_EQ(CoCreateInstance(vela::com::guid("{9D4B7E13-5A2F-4C68-B1E0-3F7A2D6C9E85}"), nullptr,
                                   CLSCTX_INPROC_SERVER, _OsInfo::kIids[0],
                                   reinterpret_cast<void**>(info.put())),
                  S_OK);
        EXPECT_EQ(text_of(&_OsInfo::get_BuildNumber, *info), c.build);
        EXPECT_EQ(text_of(&_OsInfo::get_Platform, *info), c.platform);
    }
}

// Its type information, as a client that knows only the ProgID reads it.
TEST_F(OsInfoComponent, DescribesItsTwoProperties) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"VelaSystem.OsInfo", &clsid), S_OK);
    ComPtr<IDispatch> object;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IDispatch,
                               reinterpret_cast<void**>(object.put())),
              S_OK);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, 0, info.put()), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    // The type attribute carries a GUID different from the class identifier the other test creates
    // the object by.
    EXPECT_EQ(vela::com::to_string(attr->guid), "{9D4B7E14-5A2F-4C68-B1E0-3F7A2D6C9E85}");
    ASSERT_EQ(attr->cFuncs, 2);
    const char* names[] = {"BuildNumber", "Platform"};
    for (uint32_t i = 0; i < 2; ++i) {
        FUNCDESC* f = nullptr;
        ASSERT_EQ(info->GetFuncDesc(i, &f), S_OK);
        EXPECT_EQ(f->invkind, 2);                 // a property get
        EXPECT_EQ(f->cParams, 0);
        EXPECT_EQ(f->elemdescFunc.tdesc.vt, 8);  // VT_BSTR
        BSTR name = nullptr;
        ASSERT_EQ(info->GetDocumentation(f->memid, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(vela::com::to_utf8(name), names[i]);
        SysFreeString(name);
        // Each FUNCDESC is released inside the loop and the TYPEATTR after it, because the type
        // info hands them out and expects them back.
        info->ReleaseFuncDesc(f);
    }
    info->ReleaseTypeAttr(attr);
    ComPtr<ITypeLib> library;
    // Loading the library by its GUID at version 1.0 shows that regsvr registered the type library
    // as well as the class.
    EXPECT_EQ(LoadRegTypeLib(*vela::com::parse_guid("{9D4B7E15-5A2F-4C68-B1E0-3F7A2D6C9E85}"), 1, 0, 0, library.put()),
              S_OK);
}

}  // namespace
