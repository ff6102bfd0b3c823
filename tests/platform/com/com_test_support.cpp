/*
 * Implements the shared test helpers. These are a fixture that gives each test its own scratch
 * registry files through environment variables, and CountedObject's QueryInterface. They also
 * include process helpers that run a body or a program in a forked child under a timeout and
 * collect its output, a full registry dump, and small file helpers. run_program builds argv and
 * hands an exec to run_in_child. That in turn forks through start_child, reads a pipe until
 * end-of-file and collects the exit code with wait_child.
 */
#include "com_test_support.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "vela/com/error_info.h"
#include "vela/com/registry.h"
#include "virtual_machine.h"

namespace vela::com_test {
namespace {

// Walks the registry depth-first from `key`. The root "" has no values read, and its children go
// by their bare names. Deeper keys are joined with a backslash, so value "x" under "A\B" becomes
// "A\B|x".
void collect_key(const std::string& key, std::map<std::string, std::string>& contents) {
    if (!key.empty())
        for (const auto& [name, value] : com::registry::values(key)) contents[key + "|" + name] = value;
    for (const std::string& child : com::registry::subkeys(key))
        collect_key(key.empty() ? child : key + "\\" + child, contents);
}

}  // namespace

void ScratchRegistry::SetUp() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The path is named after the suite and test, e.g. "Suite.Test.registry", so concurrent or
    // successive tests never share a file.
    registry_path_ = test::scratch_path(std::string(test->test_suite_name()) + "." + test->name() + ".registry");
    // Any file left by an earlier run is removed so the test starts with no registry at all.
    std::filesystem::remove(registry_path_);
    setenv("VELA_COM_REGISTRY", registry_path_.c_str(), 1);
    system_path_ = registry_path_ + ".system";
    std::filesystem::remove(system_path_);
    setenv("VELA_COM_SYSTEM_REGISTRY", system_path_.c_str(), 1);
    // Resets this thread's error description so text from a previous test cannot show through.
    com::clear_error_description();
}

HRESULT CountedObject::QueryInterface(REFIID iid, void** object) {
    *object = nullptr;
    // IUnknown is always answered, IDispatch only when the object was made dispatch-capable.
    // Anything else leaves *object null.
    if (iid != com::IID_IUnknown && !(dispatch_ && iid == com::IID_IDispatch)) return E_NOINTERFACE;
    *object = static_cast<IDispatch*>(this);
    // The reference taken on success is what ObjectsConvertByQueryInterfaceOnly counts.
    AddRef();
    return S_OK;
}

// Resolves the executable through /proc, so it relies on a Linux procfs.
std::string binary_folder() { return std::filesystem::read_symlink("/proc/self/exe").parent_path().string(); }

ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments) {
    // argv points into `program` and `arguments`, which stay alive because the lambda runs in the
    // child straight after fork.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    return run_in_child([&] {
        ::execv(program.c_str(), argv.data());  // the alarm carries over into the program
        // execv returns only when it fails, so the child then exits with 127.
        return 127;
    });
}

pid_t start_child(const std::function<int()>& body, int output_fd) {
    std::fflush(nullptr);  // or the child would write the parent's pending output again
    const pid_t child = ::fork();
    // The parent, or a failed fork with -1, returns here. Only the child goes on.
    if (child != 0) return child;
    if (output_fd >= 0) {
        ::dup2(output_fd, 1);
        ::dup2(output_fd, 2);
    }
    ::alarm(60);  // far beyond any honest run, even under a sanitizer
    const int code = body();
    // _exit skips stdio flushing, so anything the body printed is flushed here first.
    std::fflush(nullptr);
    ::_exit(code);
}

int wait_child(pid_t child) {
    int status = 0;
    // A negative pid from a failed fork, or a failed wait, also gives -1.
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

ProgramRun run_in_child(const std::function<int()>& body) {
    int pipe_fds[2];
    // O_CLOEXEC keeps the raw pipe ends out of exec'd programs. The dup2 copies onto stdout and
    // stderr do not inherit the flag and survive the exec.
    if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return {-1, "cannot make a pipe"};
    const pid_t child = start_child(body, pipe_fds[1]);
    ::close(pipe_fds[1]);
    std::string output;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) output.append(buffer, std::size_t(count));
    ::close(pipe_fds[0]);
    return {wait_child(child), output};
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
