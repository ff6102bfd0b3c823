#pragma once
// Everything a device search changes in the library and the link, kept so that a search
// started from the running main window and then cancelled leaves the device in use as it was:
// the search selects every port in turn, flips the polarity and may take a typed SMBus base.

#include <cstdint>
#include <optional>

namespace evalapp::search {

struct LinkSetup {
    uint8_t comms_medium = 0;
    int32_t port_address = 0;
    uint8_t device_address = 0;
    // What the library held; a value it could not report is not put back.
    std::optional<bool> data_inverted;
    std::optional<uint8_t> engine_device_address;
    std::optional<uint8_t> host_device_address;
    std::optional<int16_t> port_type;
    std::optional<int32_t> smbus_base_address;
};

LinkSetup capture_link_setup();
// Puts it all back; a library call that fails is skipped and the others still run.
void restore_link_setup(const LinkSetup& setup);

}  // namespace evalapp::search
