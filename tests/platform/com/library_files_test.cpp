// What the registry names as a server or a type library is looked at before it is loaded: a
// FIFO, a device or a folder is refused by name instead of holding the process in dlopen, and a
// type library is taken only when it is the one asked for. Every case runs in a child process
// with an alarm, so that a load that blocks fails the test instead of stopping the suite.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "com_test_support.h"
#include "test_server.h"
#include "vela/com/activation.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"
#include "vela/com/typeinfo.h"

namespace {

namespace registry = vela::com::registry;
using vela::com_test::binary_folder;

constexpr GUID kSystemLibid = vela::com::guid("{9D4B7E15-5A2F-4C68-B1E0-3F7A2D6C9E85}");  // libOsInfo.so's, 1.0
constexpr const char* kSystemLibidText = "{9D4B7E15-5A2F-4C68-B1E0-3F7A2D6C9E85}";
constexpr const char* kGreeterClass = "{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}";

class LibraryFiles : public vela::com_test::ScratchRegistry {
protected:
    void SetUp() override {
        ScratchRegistry::SetUp();
        fifo_ = registry_path_ + ".fifo.so";
        std::filesystem::remove(fifo_);
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    }
    void TearDown() override { std::filesystem::remove(fifo_); }

    // Runs `call` in a child; what it prints ("HRESULT|description") comes back.
    static std::string in_child(const std::function<HRESULT()>& call) {
        const auto run = vela::com_test::run_in_child([&] {
            const HRESULT hr = call();
            std::printf("%08X|%s", unsigned(hr), vela::com::error_description().c_str());
            return 0;
        });
        EXPECT_EQ(run.exit_code, 0) << "the child hung or crashed: " << run.output;
        return run.output;
    }

    std::string fifo_;
};

HRESULT create_greeter() {
    void* object = nullptr;
    const HRESULT hr =
        CoCreateInstance(vela::test_server::kClsid, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IUnknown, &object);
    if (object) static_cast<IUnknown*>(object)->Release();
    return hr;
}

HRESULT load_system_library(uint16_t major, uint16_t minor) {
    ITypeLib* library = nullptr;
    const HRESULT hr = LoadRegTypeLib(kSystemLibid, major, minor, 0, &library);
    if (library) library->Release();
    return hr;
}

struct FileCase {
    const char* what;
    std::string registered;  // what the entry names
    const char* hresult;     // as the child prints it
    std::vector<std::string> named;
};

TEST_F(LibraryFiles, AClassWhoseServerIsNoRegularFileIsRefusedByName) {
    const FileCase cases[] = {
        {"a FIFO", fifo_, "800401F8", {fifo_, "is a FIFO, not a regular file"}},
        {"a character device", "/dev/null", "800401F8", {"/dev/null", "is a character device"}},
        {"a folder", "/tmp", "800401F8", {"/tmp", "is a folder"}},
        {"the real server", binary_folder() + "/" + vela::test_server::kFileName, "00000000", {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(registry::set_value(std::string("CLSID\\") + kGreeterClass + "\\InprocServer32", "", c.registered), S_OK);
        const std::string answer = in_child(create_greeter);
        EXPECT_EQ(answer.substr(0, 8), c.hresult) << answer;
        for (const std::string& part : c.named) EXPECT_NE(answer.find(part), std::string::npos) << answer;
    }
}

TEST_F(LibraryFiles, ATypeLibraryIsTakenOnlyFromARegularFileThatHoldsTheLibraryAskedFor) {
    const std::string system_server = binary_folder() + "/libOsInfo.so";
    const std::string other_server = binary_folder() + "/libVelaComPort01.so";  // holds VelaCom 2.1
    struct Case {
        const char* what;
        std::string version_key;  // registered for kSystemLibid
        std::string file;
        uint16_t major, minor;  // asked for
        const char* hresult;
        std::vector<std::string> named;
    } cases[] = {
        {"a FIFO", "1.0", fifo_, 1, 0, "80029C4A", {fifo_, "is a FIFO, not a regular file"}},
        {"another server's library",
         "1.0",
         other_server,
         1,
         0,
         "8002801D",
         {kSystemLibidText, other_server, "holds another library, VelaCom", "version 2.1"}},
        {"a newer minor version than the file holds",
         "1.3",
         system_server,
         1,
         3,
         "8002801D",
         {"version 1.3", "VelaSystem", "version 1.0"}},
        {"its own file", "1.0", system_server, 1, 0, "00000000", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(registry::delete_tree("TypeLib"), S_OK);
        const std::string key = std::string("TypeLib\\") + kSystemLibidText + "\\" + c.version_key;
        ASSERT_EQ(registry::set_value(key + "\\0\\linux", "", c.file), S_OK);
        const std::string answer = in_child([&] { return load_system_library(c.major, c.minor); });
        EXPECT_EQ(answer.substr(0, 8), c.hresult) << answer;
        for (const std::string& part : c.named) EXPECT_NE(answer.find(part), std::string::npos) << answer;
    }
}

TEST_F(LibraryFiles, RegsvrRefusesAFifoInsteadOfWaitingForAWriter) {
    const auto run = vela::com_test::run_program(binary_folder() + "/regsvr", {fifo_});
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find(fifo_ + ": it is a FIFO, not a regular file"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(registry_path_));
}

}  // namespace
