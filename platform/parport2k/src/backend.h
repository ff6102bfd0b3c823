#pragma once
// One implementation of the port I/O service: the machine's ports or the virtual board.

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vela::parport {

struct PortRecord {
    int32_t base_address = 0;
    int32_t extra_address = 0;
};

// A call that cannot be carried out; its text becomes Parport2kLastError().
struct ServiceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The failure of an access to an address that no port's registers cover.
[[noreturn]] void no_port_at(int32_t address);

class Backend {
public:
    virtual ~Backend() = default;
    virtual int32_t port_count() = 0;
    virtual std::optional<PortRecord> port_record(int32_t port) = 0;  // port numbers from 1
    virtual bool claim(int32_t port) = 0;
    virtual void release(int32_t port) = 0;
    virtual uint8_t in_byte(int32_t address) = 0;  // throws ServiceError
    virtual void out_byte(int32_t address, uint8_t value) = 0;
};

}  // namespace vela::parport
