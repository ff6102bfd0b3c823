#pragma once
// The legacy wizard's search, apart from its widgets: one medium at a time, the four fixed
// printer-port addresses in both data polarities or the on-board SMBus at one address.
// It works through the link's shared state and leaves comms_medium, port_address and
// device_address set for the chip it found.

#include <cstdint>
#include <functional>
#include <optional>

namespace evalapp::search::legacy {

enum class LegacyMedium : uint8_t { parallel_port = 0, onboard_smbus = 1 };

class LegacySearch {
public:
    // Asked for every answer on the SMBus until it says yes (true) or the chip stops answering.
    using UseDeviceQuestion = std::function<bool(uint8_t address)>;
    explicit LegacySearch(UseDeviceQuestion ask_use_device);

    // The engine as the wizard needs it: repeated start between the phases of a read,
    // inverted data to begin with.
    void prepare_engine();
    // What choosing a medium does: the link follows it at once, and an earlier find is void.
    void select_medium(LegacyMedium medium);

    // The SMBus needs a base address; the printer ports do without.
    bool ready_to_search(const std::optional<int32_t>& smbus_base_address) const;
    // Searches the chosen medium. A base address becomes the host adapter's before the SMBus
    // is tried. Throws std::logic_error when not ready_to_search.
    void legacy_search(const std::optional<int32_t>& smbus_base_address);
    // Points the link at the chosen medium and writes 0 to the port at port_address.
    void settle_port();

    LegacyMedium legacy_medium() const { return legacy_medium_; }
    uint8_t legacy_found() const { return legacy_found_; }

private:
    void search_printer_ports();
    bool try_printer_port();
    bool try_onboard_smbus();
    void take_base_address(int32_t base_address);

    UseDeviceQuestion ask_use_device_;
    LegacyMedium legacy_medium_ = LegacyMedium::parallel_port;
    uint8_t legacy_found_ = 0;
};

}  // namespace evalapp::search::legacy
