#include <gtest/gtest.h>

#include <filesystem>

#include "library_fixture.h"
#include "surface_fixture.h"
#include "vela/com/bstr.h"
#include "vela/osinfo.h"
#include "virtual_machine.h"

namespace {

using vela::com::ComPtr;

// The component as the wizards create it: registered by regsvr, made by its class identifier.
class OsInfoComponent : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string registry = vela::test::scratch_path("osinfo-registry");
        std::filesystem::remove(registry);
        setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
        ASSERT_EQ(vela::test::run_regsvr(vela::test::binary_folder() + "/libOsInfo.so"), 0);
    }
    void TearDown() override { vela::kernel::substitute_version(nullptr); }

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

}  // namespace
