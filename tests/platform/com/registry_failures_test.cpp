// The registry when its files fail: a registration that cannot be written whole leaves nothing
// behind, and a damaged system file stops only the lookups the user's own file cannot answer.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "com_test_support.h"
#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"

namespace {

namespace registry = vela::com::registry;
using vela::com_test::binary_folder;

class RegistryFailures : public vela::com_test::ScratchRegistry {
protected:
    // regsvr LIBRARY with files limited to `limit` bytes (a disk that fills up).
    static vela::com_test::ProgramRun regsvr_limited(const std::string& library, rlim_t limit) {
        const std::string program = binary_folder() + "/regsvr";
        return vela::com_test::run_in_child([&] {
            const rlimit size{limit, limit};
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::execl(program.c_str(), program.c_str(), library.c_str(), static_cast<char*>(nullptr));
            return 127;
        });
    }

    // Files the folder holds beside the registry (a temporary file left behind would be one).
    std::vector<std::string> other_files() const {
        std::vector<std::string> found;
        const auto folder = std::filesystem::path(registry_path_).parent_path();
        const std::string stem = std::filesystem::path(registry_path_).filename().string();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(stem, 0) == 0 && name != stem && name != stem + ".lock") found.push_back(name);
        }
        return found;
    }
};

TEST_F(RegistryFailures, AServerIsRegisteredWholeOrNotAtAll) {
    const std::string server = binary_folder() + "/libVelaComPort01.so";  // ten classes and a library
    ASSERT_EQ(registry::set_value("Kept\\Key", "", "there before"), S_OK);
    const std::string before = vela::com_test::read_text_file(registry_path_);
    struct Case {
        const char* what;
        rlim_t limit;
        int exit_code;
        const char* said;
        bool registered;
    } cases[] = {
        // Room for a class or two, not for all: nothing of the server may stay.
        {"the disk fills half-way", rlim_t(before.size() + 1500), 4, "File too large", false},
        {"room for all of it", RLIM_INFINITY, 0, "DllRegisterServer", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto run = regsvr_limited(server, c.limit);
        EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
        EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
        EXPECT_EQ(registry::get_value("Kept\\Key"), "there before");
        EXPECT_EQ(registry::get_value("VelaCom.SMBus\\CLSID").has_value(), c.registered);
        EXPECT_EQ(registry::get_value("VelaCom.I2CBus\\CLSID").has_value(), c.registered);
        if (!c.registered) {
            EXPECT_EQ(vela::com_test::read_text_file(registry_path_), before);
        }
        EXPECT_TRUE(other_files().empty()) << other_files().front();
    }
}

TEST_F(RegistryFailures, ADamagedSystemFileStopsOnlyWhatTheUsersFileCannotAnswer) {
    vela::com_test::write_text_file(system_path_, "[CLSID\\{1}]\nthis line is damage\n");
    ASSERT_EQ(registry::set_value("VelaTest.Mine\\CLSID", "", "{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}"), S_OK);
    struct Case {
        const char* progid;
        HRESULT result;
        std::vector<std::string> named;
    } cases[] = {
        {"VelaTest.Mine", S_OK, {}},
        {"VelaTest.OnlyInTheSystemFile",
         REGDB_E_READREGDB,
         {"VelaTest.OnlyInTheSystemFile\\CLSID is not in the user's COM registry " + registry_path_,
          system_path_ + " is damaged at line 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progid);
        CLSID clsid{};
        const std::u16string progid = vela::com::to_utf16(c.progid);
        EXPECT_EQ(CLSIDFromProgID(progid.c_str(), &clsid), c.result);
        for (const std::string& part : c.named)
            EXPECT_NE(vela::com::error_description().find(part), std::string::npos) << vela::com::error_description();
    }
}

// A program makes many lookups (the ProgID, the class, its server, its type information): the
// damage is said once among them, and the class the user registered is created.
TEST_F(RegistryFailures, ADamagedSystemFileIsSaidOnceAProcess) {
    const auto registered =
        vela::com_test::run_program(binary_folder() + "/regsvr", {binary_folder() + "/libVelaComPort01.so"});
    ASSERT_EQ(registered.exit_code, 0) << registered.output;
    vela::com_test::write_text_file(system_path_, "damage\n");
    const auto run = vela::com_test::run_program(binary_folder() + "/velacom-members", {"VelaCom.SMBus"});
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_NE(run.output.find("PortRead("), std::string::npos) << run.output;
    const std::string said = "VELA_COM_SYSTEM_REGISTRY: the COM registry file " + system_path_ +
                             " is damaged at line 1";
    const auto first = run.output.find(said);
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(said, first + 1), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("reading the user's COM registry alone"), std::string::npos) << run.output;
}

}  // namespace
