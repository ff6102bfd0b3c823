#include "port/port_service.h"

#include <dlfcn.h>

#include <memory>

#include "vela/com/error.h"

namespace vela::comlib {
namespace {
std::unique_ptr<PortService>& process_binding() {
    static std::unique_ptr<PortService> binding = std::make_unique<PortService>();
    return binding;
}
}  // namespace

PortService& port_service() { return *process_binding(); }

void rebind_port_service(const std::string& file_name) {
    process_binding() = std::make_unique<PortService>(file_name);
}

PortService::PortService(std::string file_name) : file_name_(std::move(file_name)) {}

PortService::~PortService() {
    if (handle_) dlclose(handle_);
}

void* PortService::symbol(const char* entry) {
    if (!handle_) {
        handle_ = dlopen(file_name_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) throw com::Error(CTL_E_FILENOTFOUND, "File not found: " + file_name_ + " (" + dlerror() + ")");
    }
    void* address = dlsym(handle_, entry);
    if (!address)
        throw com::Error(CTL_E_DLLENTRYNOTFOUND,
                         std::string("Can't find DLL entry point ") + entry + " in " + file_name_);
    return address;
}

template <class Fn>
Fn PortService::bound(Fn& slot, const char* entry) {
    if (!slot) slot = reinterpret_cast<Fn>(symbol(entry));
    return slot;
}

void PortService::failed(const char* entry) {
    std::string why = "the call failed";
    try {
        why = bound(entries_.last_error, "Parport2kLastError")();
    } catch (const com::Error&) {
        // a service without the error text still failed; say so without the reason
    }
    throw com::Error(CTL_E_DEVICEIOERROR, std::string(entry) + ": " + why);
}

uint8_t PortService::GetParallelPortCount() {
    const int32_t count = bound(entries_.count, "GetParallelPortCount")();
    if (count < 0) failed("GetParallelPortCount");
    if (count > 255) com::raise_overflow();
    return uint8_t(count);
}

bool PortService::GetParallelPortInfo(int32_t port, ParallelPortInfo& info) {
    return bound(entries_.info, "GetParallelPortInfo")(port, &info) != 0;
}

int16_t PortService::ClaimParallelPort(int32_t port, int32_t mode) {
    return bound(entries_.claim, "ClaimParallelPort")(port, mode);
}

void PortService::ReleaseParallelPort(int32_t port) {
    bound(entries_.release, "ReleaseParallelPort")(port);
}

uint8_t PortService::InByte(int16_t address) {
    const int32_t value = bound(entries_.in_byte, "InByte")(address);
    if (value < 0) failed("InByte");
    return uint8_t(value);
}

void PortService::OutByte(int16_t address, uint8_t value) {
    if (bound(entries_.out_byte, "OutByte")(address, value) < 0) failed("OutByte");
}

}  // namespace vela::comlib
