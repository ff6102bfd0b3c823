#pragma once
// The binding to the port I/O service. The service file is loaded by name at the first call
// and each entry is bound at its first use; a missing file, a missing entry or a failing call
// becomes a com::Error of the calling operation.

#include <cstdint>
#include <string>

#include "port/service_library.h"
#include "vela/parport2k.h"

namespace vela::comlib {

class PortService {
public:
    explicit PortService(std::string file_name = "libparport2k.so") : library_(std::move(file_name)) {}

    uint8_t GetParallelPortCount();  // a count above 255 is an overflow
    // True when the service filled the record.
    bool GetParallelPortInfo(int32_t port, ParallelPortInfo& info);
    // Nonzero when granted, 0 when refused; a port that cannot be opened is a com::Error.
    int16_t ClaimParallelPort(int32_t port, int32_t mode);
    void ReleaseParallelPort(int32_t port);
    uint8_t InByte(int16_t address);
    void OutByte(int16_t address, uint8_t value);

private:
    [[noreturn]] void failed(const char* entry);

    ServiceLibrary library_;
    struct Entries {
        decltype(&::GetParallelPortCount) count = nullptr;
        decltype(&::GetParallelPortInfo) info = nullptr;
        decltype(&::ClaimParallelPort) claim = nullptr;
        decltype(&::ReleaseParallelPort) release = nullptr;
        decltype(&::InByte) in_byte = nullptr;
        decltype(&::OutByte) out_byte = nullptr;
    } entries_;
};

// The process's binding, shared by every object of the library.
PortService& port_service();
// Binds the process to another service file from now on (benchmarks, tests).
void rebind_port_service(const std::string& file_name);

}  // namespace vela::comlib
