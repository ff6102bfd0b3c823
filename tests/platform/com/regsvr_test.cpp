/*
 * Drives the regsvr program as a child process against a scratch registry and checks what it
 * writes, what it prints and how it exits. Each test runs regsvr through run_program, either on
 * the test server library or on bad arguments and files, then reads the registry back through
 * registry::get_value or registry_contents. The expected exit codes are 0 for success and --help,
 * 1 for usage errors, 2 for a missing library or an empty registry setting, 3 for a library
 * without the called entry point, and 4 for a registry that cannot be used. Tests that change the
 * working directory or the environment put them back right after the child run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "test_server.h"
#include "vela/com/registry.h"

namespace {

namespace registry = vela::com::registry;
namespace server = vela::test_server;
using vela::com_test::binary_folder;
using vela::com_test::registry_contents;
using vela::com_test::run_program;

// The regsvr executable is expected beside the test binaries, in the same folder as the test
// server library.
std::string regsvr() { return binary_folder() + "/regsvr"; }
std::string server_path() { return binary_folder() + "/" + server::kFileName; }

// The fixture supplies registry_path_ and system_path_, the registry files that regsvr is pointed
// at.
class Regsvr : public vela::com_test::ScratchRegistry {};

// Starts: an empty registry, and one that already holds another server's class and library.
void register_another_server() {
    // The entries written here belong to no server that regsvr touches, so they must survive a
    // register and unregister cycle byte for byte.
    constexpr CLSID kOther = vela::com::guid("{12345678-9ABC-4DEF-8123-456789ABCDEF}");
    ASSERT_EQ(registry::register_class({kOther, "Other", "Vela.Other.1", "/opt/other/libother.so"}), S_OK);
    ASSERT_EQ(registry::register_type_library({vela::com::guid("{87654321-9ABC-4DEF-8123-456789ABCDEF}"), 2, 1,
                                               "Other library"}),
              S_OK);
}

TEST_F(Regsvr, RegisterThenUnregisterLeavesTheRegistryAsItWas) {
    // The same cycle runs twice: once from an empty registry and once with another server's
    // entries present, which shows that unregistering removes only what registering added.
    for (const bool with_other : {false, true}) {
        SCOPED_TRACE(with_other ? "another server registered" : "empty registry");
        // Removing the file gives each pass a fresh start, so the second pass does not see the
        // first pass's leftovers.
        std::filesystem::remove(registry_path_);
        if (with_other) register_another_server();
        const auto before = registry_contents();

        const auto registered = run_program(regsvr(), {server_path()});
        ASSERT_EQ(registered.exit_code, 0) << registered.output;
        // regsvr reports the entry point it called, so the output is searched for that name.
        EXPECT_NE(registered.output.find("DllRegisterServer"), std::string::npos) << registered.output;
        // The class key holds the description as its default value, with InprocServer32 and ProgID
        // subkeys; the ProgID key points back to the CLSID string.
        const std::string key = "CLSID\\" + vela::com::to_string(server::kClsid);
        EXPECT_EQ(registry::get_value(key), server::kDescription);
        // The library path is registered exactly as it was given, which here is already absolute.
        EXPECT_EQ(registry::get_value(key + "\\InprocServer32"), server_path());
        EXPECT_EQ(registry::get_value(key + "\\InprocServer32", "ThreadingModel"), "Apartment");
        EXPECT_EQ(registry::get_value(key + "\\ProgID"), server::kProgId);
        EXPECT_EQ(registry::get_value(std::string(server::kProgId) + "\\CLSID"), vela::com::to_string(server::kClsid));
        EXPECT_EQ(registry::get_value("TypeLib\\" + vela::com::to_string(server::kLibid) + "\\1.0"),
                  server::kLibraryName);

        const auto unregistered = run_program(regsvr(), {"-u", server_path()});
        ASSERT_EQ(unregistered.exit_code, 0) << unregistered.output;
        // Comparing the whole registry with the snapshot catches both leftover keys and keys that
        // were removed by mistake.
        EXPECT_EQ(registry_contents(), before);
    }
}

TEST_F(Regsvr, RelativePathIsRegisteredAbsolute) {
    const auto previous = std::filesystem::current_path();
    // The working directory is put back before the first ASSERT, because a failing ASSERT returns
    // at once and would otherwise leave the process in the binary folder.
    std::filesystem::current_path(binary_folder());
    const auto run = run_program(regsvr(), {std::string("./") + server::kFileName});
    std::filesystem::current_path(previous);
    ASSERT_EQ(run.exit_code, 0) << run.output;
    // "./libvela_test_server.so" run from the binary folder must be stored as the full
    // server_path().
    EXPECT_EQ(registry::get_value("CLSID\\" + vela::com::to_string(server::kClsid) + "\\InprocServer32"),
              server_path());
}

// One regsvr run: its arguments, the exit code it must give, and a substring its output must
// contain.
struct Outcome {
    std::vector<std::string> arguments;
    int exit_code;
    std::string mentioned;
};

TEST_F(Regsvr, ExitCodesTellTheFailuresApart) {
    const std::string missing = binary_folder() + "/libvela_no_such_server.so";
    const std::string not_a_server = binary_folder() + "/libvelakernel.so";
    // Usage errors cover a missing path, an unknown flag, two paths, and a flag given twice. A
    // file that does not exist exits 2 and names itself; a real shared library without the COM
    // entry points exits 3 and names the missing function.
    const Outcome outcomes[] = {
        {{}, 1, "usage"},
        {{"-u"}, 1, "usage"},
        {{"-x", server_path()}, 1, "usage"},
        {{server_path(), server_path()}, 1, "usage"},
        {{"--system"}, 1, "usage"},
        {{"-u", "--system", "-u", server_path()}, 1, "usage"},
        {{"--help"}, 0, "usage"},
        {{missing}, 2, missing},
        {{not_a_server}, 3, "DllRegisterServer"},
        {{"-u", not_a_server}, 3, "DllUnregisterServer"},
    };
    for (const Outcome& outcome : outcomes) {
        SCOPED_TRACE(testing::PrintToString(outcome.arguments));
        const auto run = run_program(regsvr(), outcome.arguments);
        EXPECT_EQ(run.exit_code, outcome.exit_code) << run.output;
        EXPECT_NE(run.output.find(outcome.mentioned), std::string::npos) << run.output;
    }
    // No case gets far enough to create the registry file.
    EXPECT_FALSE(std::filesystem::exists(registry_path_));
}

TEST_F(Regsvr, FailingEntryReportsItsErrorAndDescription) {
    const std::string damaged = "[Key]\nnot a registry line\n";
    vela::com_test::write_text_file(registry_path_, damaged);
    const auto run = run_program(regsvr(), {server_path()});
    EXPECT_EQ(run.exit_code, 4) << run.output;
    // The message gives both the HRESULT's name and its hexadecimal value, followed by the
    // registry's own reason with the line number.
    EXPECT_NE(run.output.find("REGDB_E_WRITEREGDB (0x80040151)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(registry_path_ + " is damaged at line 2"), std::string::npos) << run.output;
    // A failed registration must leave the damaged file exactly as it was, not rewrite it.
    EXPECT_EQ(vela::com_test::read_text_file(registry_path_), damaged);
}

struct Unusable {
    const char* what;
    void (*make)(const std::string& path);
    const char* mentioned;
};
// Each entry builds a registry path that exists but cannot be used, and gives the reason regsvr
// must print for it.
const Unusable kUnusables[] = {
    {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "is not a regular file"},
    {"a read-only file",
     [](const std::string& path) {
         vela::com_test::write_text_file(path, "[Key]\n");
         ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
     },
     "is read-only"},
};

TEST_F(Regsvr, UnusableRegistryIsRefusedNamingItsVariable) {
    for (const Unusable& unusable : kUnusables) {
        SCOPED_TRACE(unusable.what);
        // The previous case's file is removed first; mkfifo fails if the path already exists.
        std::filesystem::remove(registry_path_);
        unusable.make(registry_path_);
        const auto run = run_program(regsvr(), {server_path()});
        EXPECT_EQ(run.exit_code, 4) << run.output;
        // The message names the path, then the environment variable it came from, then the reason.
        EXPECT_NE(run.output.find(registry_path_ + " (VELA_COM_REGISTRY) " + unusable.mentioned), std::string::npos)
            << run.output;
    }
}

// A registry no setting names ends regsvr with 2 and the setting's line, as it always has;
// nothing is written anywhere.
TEST_F(Regsvr, RegistryNamedByNoPathEndsWithTwoNamingTheVariable) {
    struct Case {
        const char* variable;
        std::vector<std::string> arguments;
    };
    // VELA_COM_SYSTEM_REGISTRY is only consulted with --system, so each variable is paired with
    // the arguments that make regsvr read it.
    const Case cases[] = {
        {"VELA_COM_REGISTRY", {server_path()}},
        {"VELA_COM_SYSTEM_REGISTRY", {"--system", server_path()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // The current value is kept as a string, because getenv's pointer may not stay valid after
        // setenv.
        const std::string kept = std::getenv(c.variable) ? std::getenv(c.variable) : "";
        // An empty value is the case under test: the setting is present but names no file.
        setenv(c.variable, "", 1);
        const auto run = run_program(regsvr(), c.arguments);
        // Restored before the expectations, so a failure does not leave the variable empty for
        // later tests.
        setenv(c.variable, kept.c_str(), 1);
        EXPECT_EQ(run.exit_code, 2) << run.output;
        // The whole output is compared, so regsvr must print this single line and nothing else.
        EXPECT_EQ(run.output, "regsvr: " + std::string(c.variable) + ": empty path (name a file, or unset it for the default)\n");
    }
    EXPECT_FALSE(std::filesystem::exists(registry_path_));
    EXPECT_FALSE(std::filesystem::exists(system_path_));
}

}  // namespace
