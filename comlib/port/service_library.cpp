#include "port/service_library.h"

#include <dlfcn.h>

#include "vela/com/error.h"

namespace vela::comlib {

namespace {

// The folder of the file this code was linked into: the library looks for its services there
// first, as Windows looks in the module's own folder, and does not depend on whose run path
// dlopen happens to consult (a sanitizer's interceptor has none of ours).
std::string own_folder() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(&own_folder), &info) || !info.dli_fname) return {};
    const std::string file = info.dli_fname;
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

void* open_service(const std::string& file_name) {
    if (file_name.find('/') == std::string::npos) {
        if (void* handle = dlopen((own_folder() + file_name).c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    return dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

ServiceLibrary::~ServiceLibrary() {
    if (handle_) dlclose(handle_);
}

void* ServiceLibrary::symbol(const char* entry) {
    if (!handle_) {
        handle_ = open_service(file_name_);
        if (!handle_)
            throw com::Error(CTL_E_FILENOTFOUND, "File not found: " + file_name_ + " (" + dlerror() + ")");
    }
    void* address = dlsym(handle_, entry);
    if (!address)
        throw com::Error(CTL_E_DLLENTRYNOTFOUND, std::string("Can't find DLL entry point ") + entry + " in " + file_name_);
    return address;
}

}  // namespace vela::comlib
