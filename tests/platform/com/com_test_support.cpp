#include "com_test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "vela/com/error_info.h"
#include "vela/com/registry.h"
#include "virtual_machine.h"

extern char** environ;

namespace vela::com_test {
namespace {

void collect_key(const std::string& key, std::map<std::string, std::string>& contents) {
    if (!key.empty())
        for (const auto& [name, value] : com::registry::values(key)) contents[key + "|" + name] = value;
    for (const std::string& child : com::registry::subkeys(key))
        collect_key(key.empty() ? child : key + "\\" + child, contents);
}

}  // namespace

void ScratchRegistry::SetUp() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    registry_path_ = test::scratch_path(std::string(test->test_suite_name()) + "." + test->name() + ".registry");
    std::filesystem::remove(registry_path_);
    setenv("VELA_COM_REGISTRY", registry_path_.c_str(), 1);
    com::clear_error_description();
}

HRESULT CountedObject::QueryInterface(REFIID iid, void** object) {
    *object = nullptr;
    if (iid != com::IID_IUnknown && !(dispatch_ && iid == com::IID_IDispatch)) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
}

std::string binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments) {
    const std::string output_path = test::scratch_path("program-output.txt");
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {-1, "cannot start " + program};
    int status = 0;
    waitpid(child, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_text_file(output_path)};
}

std::map<std::string, std::string> registry_contents() {
    std::map<std::string, std::string> contents;
    collect_key("", contents);
    return contents;
}

std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace vela::com_test
