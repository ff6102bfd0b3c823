#include "port/service_library.h"

#include <dlfcn.h>

#include "vela/com/error.h"
#include "vela/kernel/service_error.h"
#include "vela/kernel/library_file.h"

namespace vela::comlib {

namespace {

// The folder of the file this code was linked into. The services are looked for there, beside
// the library, and nowhere else: an unrelated file of the same name elsewhere on the system is
// never taken, and whose run path dlopen consults (a sanitizer's interceptor has none of ours)
// does not matter.
std::string own_folder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&own_folder), &info) || !info.dli_fname) return {};
    const std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

void* open_service(const std::string& file_name, std::string& problem) {
    const std::string path = file_name.find('/') == std::string::npos ? own_folder() + file_name : file_name;
    return kernel::load_library(path, RTLD_NOW | RTLD_LOCAL, problem);
}

}  // namespace

// A service stays loaded for the life of the process once it was loaded: unloading it while
// the process ends would pull its thread-local error text from under whoever scans it last.
ServiceLibrary::~ServiceLibrary() = default;

void* ServiceLibrary::symbol(const char* entry) {
    if (!handle_) {
        std::string problem;
        handle_ = open_service(file_name_, problem);
        if (!handle_) throw com::Error(CTL_E_FILENOTFOUND, "File not found: " + file_name_ + " (" + problem + ")");
    }
    void* address = dlsym(handle_, entry);
    if (!address)
        throw com::Error(CTL_E_DLLENTRYNOTFOUND, std::string("Can't find DLL entry point ") + entry + " in " + file_name_);
    return address;
}

void ServiceLibrary::call_failed(const char* entry, LastErrorEntries last_error) {
    std::string why = "the call failed";
    int32_t kind = VELA_SERVICE_FAILED;
    try {
        if (const char* text = bound(last_error_, last_error.text)(); text && *text) why = text;
        kind = bound(last_error_kind_, last_error.kind)();
    } catch (const com::Error&) {
        // a service without the error text or kind still failed; say so as far as it can
    }
    if (kind == VELA_SERVICE_BAD_SETTING) throw com::Error(E_BAD_ENVIRONMENT, why);
    throw com::Error(CTL_E_DEVICEIOERROR, std::string(entry) + ": " + why);
}

}  // namespace vela::comlib
