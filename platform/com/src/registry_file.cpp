#include "registry_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "registry_text.h"
#include "vela/com/error_info.h"

namespace vela::com::registry::detail {
namespace {

HRESULT fail(HRESULT code, const std::string& text) {
    set_error_description(text);
    return code;
}

HRESULT read_failure(const std::string& path, int error) {
    return fail(REGDB_E_READREGDB, "cannot read the COM registry file " + path + ": " + std::strerror(error));
}

HRESULT write_failure(const std::string& path, int error) {
    return fail(REGDB_E_WRITEREGDB, "cannot write the COM registry file " + path + ": " + std::strerror(error));
}

// The whole file; ENOENT leaves `text` empty.
int read_file(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    char buffer[4096];
    ssize_t count;
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(count));
    const int error = count < 0 ? errno : 0;
    ::close(fd);
    return error;
}

int write_all(int fd, const std::string& text) {
    for (std::size_t done = 0; done < text.size();) {
        const ssize_t count = ::write(fd, text.data() + done, text.size() - done);
        if (count < 0 && errno != EINTR) return errno;
        if (count > 0) done += std::size_t(count);
    }
    return 0;
}

// Writes `text` to a new temporary file in the folder of `path` and renames it over `path`.
int replace_file(const std::string& path, const std::string& text) {
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return errno;
    int error = write_all(fd, text);
    if (!error && ::fchmod(fd, 0644) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error) ::unlink(temporary.c_str());
    return error;
}

}  // namespace

HRESULT load_tree(const std::string& path, Tree& tree) {
    std::string text;
    if (const int error = read_file(path, text)) return read_failure(path, error);
    if (const auto damage = parse_tree(text, tree))
        return fail(REGDB_E_READREGDB, "the COM registry file " + path + " is damaged at line " +
                                           std::to_string(damage->line) + ": " + damage->reason);
    return S_OK;
}

HRESULT save_tree(const std::string& path, const Tree& tree) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) return write_failure(path, error.value());
    if (const int failure = replace_file(path, format_tree(tree))) return write_failure(path, failure);
    return S_OK;
}

}  // namespace vela::com::registry::detail
