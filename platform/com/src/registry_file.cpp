#include "registry_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "registry_text.h"
#include "vela/com/error_info.h"
#include "vela/kernel/settings.h"

namespace vela::com::registry::detail {
namespace {

// A real registry is a few KB: the cap keeps a wrong file from taking unbounded memory and time.
constexpr std::size_t kMaxSize = 4 * 1024 * 1024;
// As far as the kernel follows symbolic links.
constexpr int kMaxLinks = 40;

HRESULT fail(HRESULT code, const std::string& text) {
    set_error_description(text);
    return code;
}

bool is_system_file(const std::string& path) {
    try {
        return path == settings::com_system_registry_path();
    } catch (const settings::SettingError&) {
        return false;  // a system file no setting names is not this one
    }
}

// Failures that another file would cure name the variable that chooses the file.
std::string the_file(const std::string& path) {
    const char* variable = is_system_file(path) ? "VELA_COM_SYSTEM_REGISTRY" : "VELA_COM_REGISTRY";
    return "the COM registry file " + path + " (" + variable + ")";
}

HRESULT read_failure(const std::string& path, int error) {
    return fail(REGDB_E_READREGDB, "cannot read the COM registry file " + path + ": " + std::strerror(error));
}

HRESULT write_failure(const std::string& path, int error) {
    return fail(REGDB_E_WRITEREGDB, "cannot write the COM registry file " + path + ": " + std::strerror(error));
}

std::string max_size_text() { return std::to_string(kMaxSize >> 20) + " MiB"; }

HRESULT too_large(const std::string& path) {
    return fail(REGDB_E_READREGDB, the_file(path) + " is larger than " + max_size_text() + ": not a registry");
}

// Closes its descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

HRESULT check_readable(const std::string& path, const struct stat& status) {
    if (!S_ISREG(status.st_mode)) return fail(REGDB_E_READREGDB, the_file(path) + " is not a regular file");
    if (std::uintmax_t(status.st_size) > kMaxSize) return too_large(path);
    return S_OK;
}

// The whole file; a missing one leaves `text` empty. The type is checked before opening, since
// opening a FIFO waits for a writer and opening a device may act on it; O_NONBLOCK and the second
// check cover a file swapped for something else in between.
HRESULT read_file(const std::string& path, std::string& text) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT ? S_OK : read_failure(path, errno);
    if (const HRESULT hr = check_readable(path, status); FAILED(hr)) return hr;
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0) return errno == ENOENT ? S_OK : read_failure(path, errno);
    if (::fstat(file.get(), &status) != 0) return read_failure(path, errno);
    if (const HRESULT hr = check_readable(path, status); FAILED(hr)) return hr;
    char buffer[4096];
    ssize_t count = 0;
    while (text.size() <= kMaxSize && (count = ::read(file.get(), buffer, sizeof buffer)) > 0)
        text.append(buffer, std::size_t(count));
    if (count < 0) return read_failure(path, errno);
    if (text.size() > kMaxSize) return too_large(path);  // it grew while being read
    return S_OK;
}

// The file `path` names through any symbolic links; it need not exist yet. Writes go there, so
// that a link stays a link.
int resolve_links(const std::string& path, std::string& file) {
    std::filesystem::path at = path;
    for (int links = 0; links <= kMaxLinks; ++links) {
        struct stat status {};
        if (::lstat(at.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            file = at.string();
            return 0;
        }
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(at, error);
        if (error) return error.value();
        at = at.parent_path() / target;  // an absolute target replaces the whole
    }
    return ELOOP;
}

int make_folder(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    return error.value();
}

// Root passes access() for any file, but a file without a single write bit was made read-only on
// purpose: it is refused to everyone.
bool may_write(const std::string& file, const struct stat& status) {
    return (status.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0;
}

int write_all(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR) return errno;
        if (count > 0) done += std::size_t(count);
    }
    return 0;
}

// Gives the new file the owner and mode of the one it replaces; a first file is the user's, 0644.
// The owner goes first, since changing it may clear mode bits, and only when it differs: an
// ordinary user may not even "change" a file to a group of the one it replaces.
int take_over(int fd, const struct stat* replaced) {
    if (!replaced) return ::fchmod(fd, 0644) != 0 ? errno : 0;
    struct stat created {};
    if (::fstat(fd, &created) != 0) return errno;
    if ((created.st_uid != replaced->st_uid || created.st_gid != replaced->st_gid) &&
        ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0)
        return errno;
    return ::fchmod(fd, replaced->st_mode & 07777) != 0 ? errno : 0;
}

// Writes `text` to a new temporary file in the folder of `file` and renames it over `file`.
int replace_file(const std::string& file, const std::string& text, const struct stat* replaced) {
    std::string temporary = file + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return errno;
    int error = write_all(fd, text);
    if (!error) error = take_over(fd, replaced);
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), file.c_str()) != 0) error = errno;
    if (error) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

HRESULT load_tree(const std::string& path, Tree& tree) {
    std::string text;
    if (const HRESULT hr = read_file(path, text); FAILED(hr)) return hr;
    if (const auto damage = parse_tree(text, tree))
        return fail(REGDB_E_READREGDB, "the COM registry file " + path + " is damaged at line " +
                                           std::to_string(damage->line) + ": " + damage->reason);
    return S_OK;
}

HRESULT save_tree(const std::string& path, const Tree& tree) {
    std::string file;
    if (const int error = resolve_links(path, file)) return write_failure(path, error);
    const std::string text = format_tree(tree);
    if (text.size() > kMaxSize)
        return fail(REGDB_E_WRITEREGDB, the_file(path) + " would grow beyond " + max_size_text() + ": not changing it");
    struct stat replaced {};
    const bool exists = ::stat(file.c_str(), &replaced) == 0;
    if (!exists && errno != ENOENT) return write_failure(path, errno);
    if (exists && !may_write(file, replaced))
        return fail(REGDB_E_WRITEREGDB, the_file(path) + " is read-only for this user: not changing it");
    if (const int error = make_folder(file)) return write_failure(path, error);
    if (const int error = replace_file(file, text, exists ? &replaced : nullptr)) return write_failure(path, error);
    return S_OK;
}

HRESULT run_locked(const std::string& path, const std::function<HRESULT()>& work) {
    std::string file;
    if (const int error = resolve_links(path, file)) return write_failure(path, error);
    // Nothing is made beside what cannot be a registry (a device, a FIFO, a folder).
    struct stat status {};
    if (::stat(file.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return fail(REGDB_E_WRITEREGDB, the_file(path) + " is not a regular file: not changing it");
    if (const int error = make_folder(file)) return write_failure(path, error);
    // O_NONBLOCK: whatever sits at the lock's path, opening it must not wait.
    const std::string lock_path = file + ".lock";
    const Descriptor lock(::open(lock_path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644));
    int error = lock.get() < 0 ? errno : 0;
    while (!error && ::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) error = errno;
    if (error)
        return fail(REGDB_E_WRITEREGDB,
                    "cannot lock " + the_file(path) + " with " + lock_path + ": " + std::strerror(error));
    return work();  // the lock goes with the descriptor
}

}  // namespace vela::com::registry::detail
