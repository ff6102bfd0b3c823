// The registry as two files: the user's laid over the system's, which the package's
// installation writes with regsvr --system and every user reads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "com_test_support.h"
#include "test_server.h"
#include "vela/com/activation.h"
#include "vela/com/bstr.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"

namespace {

namespace registry = vela::com::registry;
namespace server = vela::test_server;
using Strings = std::vector<std::string>;
using vela::com_test::binary_folder;
using vela::com_test::read_text_file;
using vela::com_test::run_program;
using vela::com_test::write_text_file;

std::string regsvr() { return binary_folder() + "/regsvr"; }
std::string server_path() { return binary_folder() + "/" + server::kFileName; }
std::string class_key() { return "CLSID\\" + vela::com::to_string(server::kClsid); }

// As an installation leaves it: one class with its ProgID.
constexpr char kSystemText[] =
    "[CLSID\\{A}\\InprocServer32]\n"
    "@=\"/usr/lib/vela/a.so\"\n"
    "\"ThreadingModel\"=\"Apartment\"\n"
    "[Vela.A\\CLSID]\n"
    "@=\"{A}\"\n";

class RegistryLayers : public vela::com_test::ScratchRegistry {
protected:
    HRESULT create_test_object() {
        void* object = nullptr;
        const HRESULT hr = CoCreateInstance(server::kClsid, nullptr, CLSCTX_INPROC_SERVER, server::IID_IGreeter, &object);
        if (SUCCEEDED(hr)) static_cast<IGreeter*>(object)->Release();
        return hr;
    }
};

TEST_F(RegistryLayers, UserValuesHideTheSystemsAndKeysComeFromBoth) {
    write_text_file(system_path_, kSystemText);
    EXPECT_EQ(registry::get_value("clsid\\{a}\\InprocServer32"), "/usr/lib/vela/a.so");  // no user file yet

    ASSERT_EQ(registry::set_value("CLSID\\{A}\\InprocServer32", "", "/home/me/a.so"), S_OK);
    ASSERT_EQ(registry::set_value("CLSID\\{B}", "", "b"), S_OK);
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32"), "/home/me/a.so");
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32", "ThreadingModel"), "Apartment");
    EXPECT_EQ(registry::get_value("Vela.A\\CLSID"), "{A}");
    const std::vector<std::pair<std::string, std::string>> both{{"", "/home/me/a.so"}, {"ThreadingModel", "Apartment"}};
    EXPECT_EQ(registry::values("CLSID\\{A}\\InprocServer32"), both);
    EXPECT_EQ(registry::subkeys(""), (Strings{"CLSID", "Vela.A"}));
    EXPECT_EQ(registry::subkeys("CLSID"), (Strings{"{A}", "{B}"}));
}

TEST_F(RegistryLayers, ChangesGoToTheUserFileAndLeaveTheSystemsAlone) {
    write_text_file(system_path_, kSystemText);
    ASSERT_EQ(registry::set_value("CLSID\\{A}\\InprocServer32", "", "/home/me/a.so"), S_OK);
    ASSERT_EQ(registry::delete_tree("CLSID\\{A}"), S_OK);  // the user's entry goes, the system's shows again
    EXPECT_EQ(registry::get_value("CLSID\\{A}\\InprocServer32"), "/usr/lib/vela/a.so");
    ASSERT_EQ(registry::delete_tree("Vela.A"), S_OK);  // only in the system file: not the user's to remove
    EXPECT_EQ(registry::get_value("Vela.A\\CLSID"), "{A}");
    EXPECT_EQ(read_text_file(system_path_), kSystemText);
}

TEST_F(RegistryLayers, ADamagedSystemFileFailsReadsNamingIt) {
    write_text_file(system_path_, "[Key]\nnot a registry line\n");
    std::string value;
    EXPECT_EQ(registry::read_value("Key", "", value), REGDB_E_READREGDB);
    EXPECT_NE(vela::com::error_description().find(system_path_ + " is damaged at line 2"), std::string::npos)
        << vela::com::error_description();
}

TEST_F(RegistryLayers, SystemRegistrationServesEveryUserAndTheUsersOwnComesFirst) {
    const auto registered = run_program(regsvr(), {"--system", server_path()});
    ASSERT_EQ(registered.exit_code, 0) << registered.output;
    EXPECT_FALSE(std::filesystem::exists(registry_path_));
    EXPECT_EQ(create_test_object(), S_OK) << vela::com::error_description();

    // A user's registration of the class names another file, and wins.
    ASSERT_EQ(registry::set_value(class_key() + "\\InprocServer32", "", binary_folder() + "/libvela_gone.so"), S_OK);
    EXPECT_EQ(create_test_object(), CO_E_DLLNOTFOUND);
    ASSERT_EQ(registry::delete_tree(class_key()), S_OK);
    EXPECT_EQ(create_test_object(), S_OK) << vela::com::error_description();

    const auto unregistered = run_program(regsvr(), {"--system", "-u", server_path()});
    ASSERT_EQ(unregistered.exit_code, 0) << unregistered.output;
    EXPECT_EQ(registry::subkeys(""), Strings{});  // nothing left behind
    EXPECT_EQ(create_test_object(), REGDB_E_CLASSNOTREG);
}

TEST_F(RegistryLayers, AReadOnlySystemFileIsNotChangedByRegsvr) {
    // Registering adds to the file, unregistering takes the class out of it: both must write.
    const auto registered = run_program(regsvr(), {"--system", server_path()});
    ASSERT_EQ(registered.exit_code, 0) << registered.output;
    const std::string with_server = read_text_file(system_path_);
    const struct {
        std::string text;
        Strings arguments;
    } cases[] = {
        {kSystemText, {"--system", server_path()}},
        {with_server, {"--system", "-u", server_path()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        std::filesystem::remove(system_path_);
        write_text_file(system_path_, c.text);
        ASSERT_EQ(::chmod(system_path_.c_str(), 0444), 0);
        const auto run = run_program(regsvr(), c.arguments);
        EXPECT_EQ(run.exit_code, 4) << run.output;
        EXPECT_NE(run.output.find(system_path_ + " (VELA_COM_SYSTEM_REGISTRY) is read-only"), std::string::npos)
            << run.output;
        EXPECT_EQ(read_text_file(system_path_), c.text);
    }
    EXPECT_EQ(registry::set_value("Mine", "", "x"), S_OK);  // the user's own file stays writable
}

}  // namespace
