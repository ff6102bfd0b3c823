#pragma once
// Everything a device search changes in the library, kept so that a search started from the
// running main window and then cancelled leaves the device in use as it was: the search
// selects every port in turn, flips the polarity and may take a typed SMBus base. The main
// window's chip object itself stays as it is until a Finish replaces it.

#include <cstdint>
#include <optional>

namespace evalapp::chip {
class Chip;
class Library;
}  // namespace evalapp::chip

namespace evalapp::search {

struct LinkSetup {
    int32_t port_address = 0;  // the chip's port, selected again; 0: none
    // What the library held; a value it could not report is not put back.
    std::optional<bool> data_inverted;
    std::optional<uint8_t> engine_device_address;
    std::optional<uint8_t> host_device_address;
    std::optional<int16_t> port_type;
    std::optional<int32_t> smbus_base_address;
};

// `running`: the chip in use, if any.
LinkSetup capture_link_setup(chip::Library& library, const chip::Chip* running);
// Puts it all back; a library call that fails is skipped and the others still run.
void restore_link_setup(chip::Library& library, const LinkSetup& setup);

}  // namespace evalapp::search
