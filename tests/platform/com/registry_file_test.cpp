// The registry file as other programs and people may leave it: written by several processes at
// once, behind symbolic links, with its own mode and owner, or not a plain file at all.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "com_test_support.h"
#include "vela/com/activation.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"

namespace {

namespace fs = std::filesystem;
namespace registry = vela::com::registry;
using Names = std::set<std::string>;
using vela::com_test::read_text_file;
using vela::com_test::run_in_child;
using vela::com_test::write_text_file;

class RegistryFile : public vela::com_test::ScratchRegistry {};

constexpr std::size_t kMebibyte = 1024 * 1024;

Names names_in(const fs::path& folder) {
    Names names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

int open_descriptors() {
    const auto entries = std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    return int(entries);
}

struct stat status_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status;
}

// "WHAT: REGDB_E_... (0x...): ...: the error description", one line per call.
std::string outcome(const char* what, HRESULT hr) {
    return std::string(what) + ": " + vela::com::describe(hr) + ": " + vela::com::error_description() + "\n";
}

std::string worker_key(int worker, int key) {
    return "Worker" + std::to_string(worker) + "\\Key" + std::to_string(key);
}

TEST_F(RegistryFile, ConcurrentChangesAllLand) {
    constexpr int kWorkers = 8;
    constexpr int kKeys = 12;
    const auto write_keys = [](int worker) {
        int failures = 0;
        for (int key = 0; key < kKeys; ++key) failures += registry::set_value(worker_key(worker, key), "", "x") != S_OK;
        return failures;
    };
    for (const bool processes : {true, false}) {
        SCOPED_TRACE(processes ? "processes" : "threads");
        fs::remove(registry_path_);
        std::atomic<int> failures{0};
        if (processes) {
            std::vector<pid_t> children;
            for (int worker = 0; worker < kWorkers; ++worker)
                children.push_back(vela::com_test::start_child([&] { return write_keys(worker); }));
            for (const pid_t child : children) failures += vela::com_test::wait_child(child);
        } else {
            std::vector<std::thread> threads;
            for (int worker = 0; worker < kWorkers; ++worker)
                threads.emplace_back([&, worker] { failures += write_keys(worker); });
            for (std::thread& thread : threads) thread.join();
        }
        EXPECT_EQ(failures, 0);
        std::vector<std::string> missing;
        for (int worker = 0; worker < kWorkers; ++worker)
            for (int key = 0; key < kKeys; ++key)
                if (registry::get_value(worker_key(worker, key)) != "x") missing.push_back(worker_key(worker, key));
        EXPECT_EQ(missing, std::vector<std::string>{});
        EXPECT_EQ(vela::com_test::registry_contents().size(), 96u);
    }
}

struct Link {
    const char* what;
    bool relative;       // the links' texts are relative to their folders
    bool chained;        // the registry path is a link to a link to the file
    bool target_exists;  // the file is there before the first write
};
const Link kLinks[] = {
    {"relative link", true, false, true},
    {"absolute link", false, false, true},
    {"chain of relative links", true, true, true},
    {"chain of absolute links", false, true, true},
    {"link to a file not made yet", true, false, false},
};

TEST_F(RegistryFile, WritesThroughSymbolicLinksToTheFileTheyName) {
    const fs::path here = registry_path_ + ".d/here";
    const fs::path there = registry_path_ + ".d/there";
    for (const Link& link : kLinks) {
        SCOPED_TRACE(link.what);
        fs::remove_all(registry_path_ + ".d");
        fs::create_directories(here);
        fs::create_directories(there);
        const fs::path target = there / "target";
        if (link.target_exists) write_text_file(target, "[Old]\n@=\"kept\"\n");
        const fs::path middle = here / "middle";
        const fs::path first = link.chained ? middle : target;
        if (link.chained) fs::create_symlink(link.relative ? "../there/target" : target, middle);
        const fs::path registry_link = here / "registry";
        fs::create_symlink(link.relative ? fs::relative(first, here) : first, registry_link);
        const fs::path link_text = fs::read_symlink(registry_link);
        setenv("VELA_COM_REGISTRY", registry_link.c_str(), 1);

        ASSERT_EQ(registry::set_value("Key", "", "new"), S_OK) << vela::com::error_description();
        EXPECT_TRUE(fs::is_symlink(registry_link));
        EXPECT_EQ(fs::read_symlink(registry_link), link_text);
        EXPECT_EQ(fs::is_symlink(middle), link.chained);
        EXPECT_NE(read_text_file(target).find("[Key]\n@=\"new\"\n"), std::string::npos) << read_text_file(target);
        EXPECT_EQ(registry::get_value("Key"), "new");
        EXPECT_EQ(registry::get_value("Old"), link.target_exists ? std::optional<std::string>("kept") : std::nullopt);
        // No temporary file left behind or renamed over a link.
        EXPECT_EQ(names_in(here), link.chained ? (Names{"middle", "registry"}) : Names{"registry"});
        EXPECT_EQ(names_in(there), (Names{"target", "target.lock"}));
    }
}

TEST_F(RegistryFile, RewriteKeepsModeAndOwner) {
    // Only root may give a file to someone else; other users keep their own.
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? 4242 : ::geteuid();
    const gid_t group = root ? 4343 : ::getegid();
    for (const mode_t mode : {0600, 0640, 0660, 0664, 0666}) {
        SCOPED_TRACE(mode);
        write_text_file(registry_path_, "[Old]\n");
        ASSERT_EQ(::chmod(registry_path_.c_str(), mode), 0);
        ASSERT_EQ(::chown(registry_path_.c_str(), owner, group), 0);
        ASSERT_EQ(registry::set_value("Key", "", "new"), S_OK) << vela::com::error_description();
        EXPECT_EQ(registry::get_value("Key"), "new");
        const struct stat status = status_of(registry_path_);
        EXPECT_EQ(status.st_mode & 07777, mode);
        EXPECT_EQ(status.st_uid, owner);
        EXPECT_EQ(status.st_gid, group);
    }
}

struct Refusal {
    const char* what;
    mode_t mode;
    bool other_user;  // written by an ordinary user who does not own it (needs root to arrange)
};
const Refusal kRefusals[] = {
    {"no write bit for anyone", 0444, false},
    {"readable by its owner only", 0400, false},
    {"another user's file in a folder open to all", 0644, true},
};

TEST_F(RegistryFile, RefusesToRewriteWhatTheUserMayNotWrite) {
    // The folder lets anyone make files, so a rename over the registry would succeed.
    const fs::path folder = registry_path_ + ".d";
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::all);
    const std::string path = (folder / "registry").string();
    setenv("VELA_COM_REGISTRY", path.c_str(), 1);
    const std::string text = "[Key]\n@=\"old\"\n";
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.what);
        if (refusal.other_user && ::geteuid() != 0) continue;
        fs::remove(path);
        write_text_file(path, text);
        ASSERT_EQ(::chmod(path.c_str(), refusal.mode), 0);
        const struct stat before = status_of(path);
        const auto run = run_in_child([&] {
            if (refusal.other_user && (::setgid(4343) != 0 || ::setuid(4242) != 0)) return 1;
            std::fputs(outcome("set", registry::set_value("Key", "", "new")).c_str(), stdout);
            return 0;
        });
        ASSERT_EQ(run.exit_code, 0) << run.output;
        EXPECT_EQ(run.output.rfind("set: REGDB_E_WRITEREGDB", 0), 0u) << run.output;
        EXPECT_NE(run.output.find(path), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("VELA_COM_REGISTRY"), std::string::npos) << run.output;
        EXPECT_EQ(read_text_file(path), text);
        const struct stat after = status_of(path);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(registry::get_value("Key"), "old");  // reading it is still fine
    }
}

struct NotAFile {
    const char* what;
    std::string path;  // empty: the scratch registry path, made by `make`
    void (*make)(const std::string& path);
};

TEST_F(RegistryFile, RefusesWhatIsNotARegularFileWithoutBlocking) {
    const NotAFile cases[] = {
        {"a FIFO", "", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
        {"a link to a FIFO", "",
         [](const std::string& path) {
             ASSERT_EQ(::mkfifo((path + ".fifo").c_str(), 0644), 0);
             fs::create_symlink(path + ".fifo", path);
         }},
        {"an endless device", "/dev/zero", nullptr},
        {"a folder", "", [](const std::string& path) { fs::create_directories(path); }},
    };
    for (const NotAFile& bad : cases) {
        SCOPED_TRACE(bad.what);
        const std::string path = bad.path.empty() ? registry_path_ : bad.path;
        if (bad.make) {
            fs::remove_all(registry_path_);
            fs::remove(registry_path_ + ".fifo");
            bad.make(path);
        }
        setenv("VELA_COM_REGISTRY", path.c_str(), 1);
        // In a child: a blocking open or an endless read ends there, by the alarm or the limit.
        const auto run = run_in_child([] {
#ifndef __SANITIZE_ADDRESS__
            const rlimit memory{std::size_t(1) << 30, std::size_t(1) << 30};
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            const int descriptors = open_descriptors();
            constexpr CLSID kAnyClass = vela::com::guid("{6F1D2C3B-0A4E-4B57-9C21-8D3E5F7A1B90}");
            std::string value;
            void* object = nullptr;
            const HRESULT created =
                CoCreateInstance(kAnyClass, nullptr, CLSCTX_INPROC_SERVER, vela::com::IID_IUnknown, &object);
            std::string report = outcome("create", created) +
                                 outcome("read", registry::read_value("Key", "", value)) +
                                 outcome("set", registry::set_value("Key", "", "x"));
            report += "descriptors left open: " + std::to_string(open_descriptors() - descriptors) + "\n";
            std::fputs(report.c_str(), stdout);
            return 0;
        });
        EXPECT_EQ(run.exit_code, 0) << run.output;
        for (const char* expected : {"read: REGDB_E_READREGDB", "set: REGDB_E_WRITEREGDB", "create: REGDB_E_READREGDB"})
            EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
        EXPECT_NE(run.output.find(path + " (VELA_COM_REGISTRY) is not a regular file"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("descriptors left open: 0\n"), std::string::npos) << run.output;
        EXPECT_FALSE(fs::remove(path + ".lock"));  // nothing made beside it (and undone if it was)
    }
}

struct Size {
    std::size_t bytes;
    bool accepted;
};
const Size kSizes[] = {
    {4 * kMebibyte - 1, true},
    {4 * kMebibyte, true},
    {4 * kMebibyte + 1, false},
    {55'000'000, false},
};

TEST_F(RegistryFile, RefusesFilesBeyondFourMebibytes) {
    const std::string start = "[Key]\n@=\"old\"\n; ";
    for (const Size& size : kSizes) {
        SCOPED_TRACE(size.bytes);
        const std::string text = start + std::string(size.bytes - start.size() - 1, 'x') + "\n";
        ASSERT_EQ(text.size(), size.bytes);
        write_text_file(registry_path_, text);
        const int descriptors = open_descriptors();
        std::string value;
        vela::com::clear_error_description();
        EXPECT_EQ(registry::read_value("Key", "", value), size.accepted ? S_OK : REGDB_E_READREGDB);
        EXPECT_EQ(value, size.accepted ? "old" : "");
        const std::string reason = vela::com::error_description();
        EXPECT_EQ(reason.find(registry_path_ + " (VELA_COM_REGISTRY) is larger than 4 MiB") != std::string::npos,
                  !size.accepted)
            << reason;
        EXPECT_EQ(open_descriptors(), descriptors);
        if (size.accepted) continue;
        EXPECT_EQ(registry::set_value("Key", "", "new"), REGDB_E_WRITEREGDB);
        EXPECT_EQ(fs::file_size(registry_path_), size.bytes);
    }
    // Nor does a change make a file that large.
    fs::remove(registry_path_);
    ASSERT_EQ(registry::set_value("Key", "", "old"), S_OK);
    const std::string before = read_text_file(registry_path_);
    EXPECT_EQ(registry::set_value("Big", "", std::string(4 * kMebibyte, 'x')), REGDB_E_WRITEREGDB);
    EXPECT_NE(vela::com::error_description().find("VELA_COM_REGISTRY"), std::string::npos);
    EXPECT_EQ(read_text_file(registry_path_), before);
}

}  // namespace
