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

// A claim the port's state refuses (another holder, no such port), as opposed to one that
// fails (a device that cannot be opened).
struct ClaimRefused : ServiceError {
    using ServiceError::ServiceError;
};

// The I/O address an entry was given. x86 I/O addresses are 16 bits: the 16-bit callers pass
// 0x8000-0xFFFF as their two's complement, sign-extended (0xE800 arrives as -0x1800).
// Anything outside -0x8000..0xFFFF is no port's.
// `offset` is added after the conversion, for the registers above a base.
uint16_t io_address(int32_t address, int offset = 0);

// The failure of an access to an address that no port's registers cover.
[[noreturn]] void no_port_at(int64_t address);

// Claims never wait: a port that another driver or program holds is refused at once, and the
// refusal throws ClaimRefused saying who holds it.
class Backend {
public:
    virtual ~Backend() = default;
    virtual int32_t port_count() = 0;
    virtual std::optional<PortRecord> port_record(int32_t port) = 0;  // port numbers from 1
    virtual void claim(int32_t port) = 0;  // throws ClaimRefused, or ServiceError when it fails
    virtual void release(int32_t port) = 0;
    virtual uint8_t in_byte(uint16_t address) = 0;  // throws ServiceError
    virtual void out_byte(uint16_t address, uint8_t value) = 0;
};

}  // namespace vela::parport
