#include "port/service_library.h"

#include <dlfcn.h>

#include "vela/com/error.h"

namespace vela::comlib {

ServiceLibrary::~ServiceLibrary() {
    if (handle_) dlclose(handle_);
}

void* ServiceLibrary::symbol(const char* entry) {
    if (!handle_) {
        handle_ = dlopen(file_name_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw com::Error(CTL_E_FILENOTFOUND, "File not found: " + file_name_ + " (" + dlerror() + ")");
    }
    void* address = dlsym(handle_, entry);
    if (!address)
        throw com::Error(CTL_E_DLLENTRYNOTFOUND, std::string("Can't find DLL entry point ") + entry + " in " + file_name_);
    return address;
}

}  // namespace vela::comlib
