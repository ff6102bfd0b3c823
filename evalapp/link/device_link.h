#pragma once
// The program's one reference to the library and the program-wide state that says over which
// medium, through which port and to which device it talks. Every register access of the
// program goes through read_register and write_register: set register_pointer (and
// write_value), call, read read_value right after.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "vela/com/com_ptr.h"
#include "vela/velacom.h"

namespace evalapp::link {

inline constexpr uint8_t kParallelPort = 1;  // comms_medium; anything else is the host SMBus
inline constexpr uint8_t kHostSmbus = 0;     // comms_medium as Finish sets it for the host SMBus
// The root object's PortType, which records the medium chosen.
inline constexpr int16_t kPortTypeParallel = 0;
inline constexpr int16_t kPortTypeSmbus = 1;

struct SharedState {
    vela::com::ComPtr<_VelaComPort> com_port;  // made at the first use of com_port()
    uint8_t comms_medium = 0;
    int32_t port_address = 0;
    uint8_t device_address = 0;
    uint8_t register_pointer = 0;
    uint8_t write_value = 0;
    float read_value = 0.0f;
    int32_t legacy_smbus_base_address = 0;
};

SharedState& shared();
void reset_shared_state();  // back to program start (tests)

// A failure the library reported, with the text that names it.
class LinkError : public std::runtime_error {
public:
    LinkError(HRESULT code, const std::string& text, std::string reason = {})
        : std::runtime_error(text), code_(code), reason_(reason.empty() ? text : std::move(reason)) {}
    HRESULT code() const { return code_; }
    // What went wrong in the library's own words ("InByte: /dev/parport0 is busy: ...").
    const std::string& reason() const { return reason_; }

private:
    HRESULT code_;
    std::string reason_;
};

// Throws LinkError when `hr` failed; `what` says which call it was.
void check(HRESULT hr, const char* what);

// The root object, created by its class identifier the first time it is asked for.
_VelaComPort& com_port();
vela::com::ComPtr<_PrinterPort> printer_port();
vela::com::ComPtr<_SMBusProtocall> engine();
vela::com::ComPtr<_SMBus> host_adapter();

void read_register();
void write_register();
void port_out(int16_t port, int16_t value);
uint8_t port_in(int16_t port);
int32_t host_smbus_base_address();

}  // namespace evalapp::link
