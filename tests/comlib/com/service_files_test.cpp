/*
 * Builds installations that lack a service file or carry the wrong one, and checks the HRESULT and
 * error text a client gets when creating the root. `install` copies the library and the chosen
 * files into a scratch folder, points VELA_COM_REGISTRY at a registry inside it and registers with
 * regsvr. `create_root` then makes the root over the virtual machine as a chosen system, so
 * `install` must come first. A last test checks that registering and then unregistering leaves a
 * registry file's keys and values unchanged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "library_fixture.h"
#include "surface_fixture.h"
#include "vela/com/error_info.h"
#include "virtual_machine.h"

namespace {

namespace fs = std::filesystem;
using namespace vela::velacom;
using vela::com::ComPtr;
using vela::test::binary_folder;

// A copy of the library in a folder of its own, beside the service files a test chooses,
// registered in a registry of its own: what an installation missing a file looks like.
class Installation : public testing::Test {
protected:
    // `files`: {file in build/bin, name in the installation}
    void install(const std::string& name, std::vector<std::pair<std::string, std::string>> files) {
        folder_ = vela::test::scratch_path("install-" + name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        // The library itself is always added, so `files` lists only service files.
        files.push_back({"libVelaComPort01.so", "libVelaComPort01.so"});
        // The target name can differ from the source, which lets a test put another library under
        // a service's file name.
        for (const auto& [from, to] : files) fs::copy_file(binary_folder() + "/" + from, folder_ + "/" + to);
        // The last argument, 1, overwrites any registry path a previous test or the suite set.
        setenv("VELA_COM_REGISTRY", (folder_ + "/registry").c_str(), 1);
        ASSERT_EQ(vela::test::run_regsvr(folder_ + "/libVelaComPort01.so"), 0);
    }
    HRESULT create_root(std::string_view os) {
        vela::test::use_virtual_machine();
        vela::test::pretend_os(os);
        root_.reset();
        return CoCreateInstance(vela::test::published_clsid("VelaComPort"), nullptr, CLSCTX_INPROC_SERVER,
                                vela::test::published_iid("VelaComPort"),
                                reinterpret_cast<void**>(root_.put()));
    }
    void TearDown() override { vela::kernel::substitute_version(nullptr); }

    std::string folder_;
    ComPtr<_VelaComPort> root_;
};

TEST_F(Installation, WithoutThePortServiceNoRootIsMade) {
    // Only libsmbus.so is installed, so every system must fail and name the missing
    // libparport2k.so.
    install("no-parport", {{"libsmbus.so", "libsmbus.so"}});
    for (const char* os : {"98se", "2000"}) {
        SCOPED_TRACE(os);
        EXPECT_EQ(create_root(os), CTL_E_FILENOTFOUND);
        EXPECT_FALSE(root_);
        EXPECT_NE(vela::com::error_description().find("libparport2k.so"), std::string::npos)
            << vela::com::error_description();
    }
}

// 9x systems need libsmbus.so and fail naming it, while nt4 and 2000 make the root without it.
TEST_F(Installation, WithoutTheHostServiceOnlyNtMakesARoot) {
    install("no-smbus", {{"libparport2k.so", "libparport2k.so"}});
    struct Case {
        const char* os;
        HRESULT hr;
    } cases[] = {{"95", CTL_E_FILENOTFOUND}, {"98se", CTL_E_FILENOTFOUND}, {"me", CTL_E_FILENOTFOUND},
                 {"nt4", S_OK},              {"2000", S_OK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(create_root(c.os), c.hr);
        if (FAILED(c.hr)) {
            EXPECT_NE(vela::com::error_description().find("libsmbus.so"), std::string::npos);
        }
    }
}

TEST_F(Installation, HostServiceWithoutItsBaseAddressEntry) {
    // A library that loads but is no host service.
    install("smbus-without-entries", {{"libparport2k.so", "libparport2k.so"}, {"libparport2k.so", "libsmbus.so"}});
    EXPECT_EQ(create_root("98"), CTL_E_DLLENTRYNOTFOUND);
    EXPECT_NE(vela::com::error_description().find("GetSMBBA"), std::string::npos);
    EXPECT_EQ(create_root("nt4"), S_OK);
}

TEST_F(Installation, OnlyTheLowByteOfAReadCounts) {
    install("fake-smbus", {{"libparport2k.so", "libparport2k.so"}, {"libsmbus_fake.so", "libsmbus.so"}});
    ASSERT_EQ(create_root("98"), S_OK);
    ComPtr<_SMBus> adapter;
    ASSERT_EQ(root_->get_SMBus(adapter.put()), S_OK);
    uint8_t value = 0;
    ASSERT_EQ(adapter->PortRead(0x2E, 0x3E, &value), S_OK);
    EXPECT_EQ(value, 0x41);  // the service answered 0x141
}

// The file's keys and values, without its comments.
std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::string line, kept;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != ';') kept += line + "\n";
    return kept;
}

TEST(Registration, RegisterThenUnregisterLeavesTheRegistryAsItWas) {
    const std::string registry = vela::test::scratch_path("registration-registry");
    {
        // This foreign entry must survive both registration and unregistration unchanged.
        std::ofstream(registry) << "[CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32]\n@=\"/opt/other.so\"\n";
    }
    setenv("VELA_COM_REGISTRY", registry.c_str(), 1);
    const std::string before = contents(registry);
    const std::string library = binary_folder() + "/libVelaComPort01.so";
    ASSERT_EQ(vela::test::run_regsvr(library), 0);
    const std::string registered = contents(registry);
    // The expected strings cover a ProgID key, a class identifier, the type library key and name,
    // and the library's own path.
    for (const char* expected : {"[VelaCom.SMBusProtocall\\CLSID]", "{3A5C10DE-7D21-4E8A-9B36-5F0C2A81D947}",
                                 "[TypeLib\\{E81F4A62-2C95-4B0E-93D7-0A6C5E1F8B34}\\2.1]", "@=\"VelaCom\"",
                                 library.c_str()})
        EXPECT_NE(registered.find(expected), std::string::npos) << expected << "\n" << registered;
    ASSERT_EQ(vela::test::run_regsvr("-u " + library), 0);
    EXPECT_EQ(contents(registry), before);
}

}  // namespace
