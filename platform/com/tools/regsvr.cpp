// regsvr: registers an in-process server in the COM registry by calling its own
// DllRegisterServer, or with -u unregisters it through DllUnregisterServer, as regsvr32 does.
// With --system the change goes to the system registry that every user reads (the package's
// installation and removal use it) instead of the user's own. The server's keys are written
// together, or not at all.
#include <dlfcn.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "vela/com/activation.h"
#include "vela/com/error_info.h"
#include "vela/com/registry.h"
#include "vela/kernel/library_file.h"
#include "vela/kernel/settings.h"

namespace {

// A platform setting that cannot be used ends with 2 as well, as it always has.
enum ExitCode { kSuccess = 0, kUsage = 1, kCannotLoad = 2, kBadSetting = 2, kEntryMissing = 3, kEntryFailed = 4 };

struct Request {
    bool unregister = false;
    bool system = false;
    std::string library;
};

constexpr const char* kUsageText =
    "usage: regsvr [--system] [-u] LIBRARY\n"
    "  Registers the in-process COM server LIBRARY (calls its DllRegisterServer);\n"
    "  with -u, unregisters it (calls its DllUnregisterServer).\n"
    "  --system: in the system registry every user reads (VELA_COM_SYSTEM_REGISTRY),\n"
    "  not in the user's own (VELA_COM_REGISTRY).\n";

std::optional<Request> parse_arguments(int argc, char** argv) {
    Request request;
    int next = 1;
    for (; next < argc; ++next) {
        const std::string_view option = argv[next];
        if (option == "-u" && !request.unregister)
            request.unregister = true;
        else if (option == "--system" && !request.system)
            request.system = true;
        else
            break;
    }
    if (argc - next != 1 || argv[next][0] == '-' || argv[next][0] == '\0') return std::nullopt;
    request.library = argv[next];
    return request;
}

bool asks_for_help(int argc, char** argv) {
    return argc == 2 && (std::string_view(argv[1]) == "-h" || std::string_view(argv[1]) == "--help");
}

int run(const Request& request) {
    // The server writes through the registry calls, which change the user's file: make that the
    // system's for this process.
    if (request.system) setenv("VELA_COM_REGISTRY", vela::settings::com_system_registry_path().c_str(), 1);
    // The server registers the path it was loaded from, so load it by its absolute path.
    const std::string path = std::filesystem::absolute(request.library).lexically_normal().string();
    std::string problem;
    void* server = vela::kernel::load_library(path, RTLD_NOW, problem);
    if (!server) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", path.c_str(), problem.c_str());
        return kCannotLoad;
    }
    const char* entry_name = request.unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<DllRegisterServerFn>(dlsym(server, entry_name));
    if (!entry) {
        std::fprintf(stderr, "regsvr: %s has no entry %s: it is not a COM server\n", path.c_str(), entry_name);
        return kEntryMissing;
    }
    vela::com::clear_error_description();
    // All of the server's keys or none: a failure half-way (a full disk) leaves the file as it was.
    const HRESULT hr = vela::com::registry::change_as_one(entry);
    if (hr == E_BAD_ENVIRONMENT) {
        std::fprintf(stderr, "regsvr: %s\n", vela::com::error_description().c_str());
        return kBadSetting;
    }
    if (FAILED(hr)) {
        std::fprintf(stderr, "regsvr: %s in %s failed: %s\n", entry_name, path.c_str(), vela::com::describe(hr).c_str());
        if (const std::string reason = vela::com::error_description(); !reason.empty())
            std::fprintf(stderr, "regsvr: %s\n", reason.c_str());
        return kEntryFailed;
    }
    std::printf("regsvr: %s in %s succeeded\n", entry_name, path.c_str());
    return kSuccess;
}

}  // namespace

int main(int argc, char** argv) {
    // A file size limit makes the write fail (EFBIG), which is reported, instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    if (asks_for_help(argc, argv)) {
        std::fputs(kUsageText, stdout);
        return kSuccess;
    }
    const std::optional<Request> request = parse_arguments(argc, argv);
    if (!request) {
        std::fputs(kUsageText, stderr);
        return kUsage;
    }
    try {
        return run(*request);
    } catch (const vela::settings::SettingError& e) {
        std::fprintf(stderr, "regsvr: %s\n", e.what());
        return kBadSetting;
    }
}
