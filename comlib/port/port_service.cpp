/*
 * Holds the process-wide PortService and forwards each port call to the loaded service. Each entry
 * point is bound at its first use. A negative answer becomes an error built from the service's
 * last-error entries.
 */
#include "port/port_service.h"

#include <memory>

#include "vela/com/error.h"

namespace vela::comlib {
namespace {
std::unique_ptr<PortService>& process_binding() {
    // Created at first use with the default file name.
    static std::unique_ptr<PortService> binding = std::make_unique<PortService>();
    return binding;
}
}  // namespace

PortService& port_service() { return *process_binding(); }

void rebind_port_service(const std::string& file_name) {
    // The old binding is destroyed here, so no caller may keep a reference from port_service()
    // across this call.
    process_binding() = std::make_unique<PortService>(file_name);
}

void PortService::failed(const char* entry) {
    library_.call_failed(entry, {"Parport2kLastError", "Parport2kLastErrorKind"});
}

uint8_t PortService::GetParallelPortCount() {
    const int32_t count = library_.bound(entries_.count, "GetParallelPortCount")();
    if (count < 0) failed("GetParallelPortCount");
    // A count of 256 or more cannot fit the returned byte, so it raises overflow rather than
    // wrapping, for example 256 to 0.
    if (count > 255) com::raise_overflow();
    return uint8_t(count);
}

bool PortService::GetParallelPortInfo(int32_t port, ParallelPortInfo& info) {
    return library_.bound(entries_.info, "GetParallelPortInfo")(port, &info) != 0;
}

int16_t PortService::ClaimParallelPort(int32_t port, int32_t mode) {
    const int16_t answer = library_.bound(entries_.claim, "ClaimParallelPort")(port, mode);
    if (answer < 0) failed("ClaimParallelPort");
    return answer;
}

void PortService::ReleaseParallelPort(int32_t port) {
    library_.bound(entries_.release, "ReleaseParallelPort")(port);
}

uint8_t PortService::InByte(int16_t address) {
    const int32_t value = library_.bound(entries_.in_byte, "InByte")(address);
    if (value < 0) failed("InByte");
    // Negative answers signal failure, so a successful read is 0 to 255 and the narrowing loses
    // nothing.
    return uint8_t(value);
}

void PortService::OutByte(int16_t address, uint8_t value) {
    if (library_.bound(entries_.out_byte, "OutByte")(address, value) < 0) failed("OutByte");
}

}  // namespace vela::comlib
