#pragma once
// The legacy wizard's search, apart from its widgets: one medium at a time, the four fixed
// printer-port addresses in both data polarities or the on-board SMBus at one address.
// It keeps the link it is trying, and after a find the link to the chip it found.

#include <cstdint>
#include <functional>
#include <optional>

#include "chip/chip.h"

namespace evalapp::search::legacy {

enum class LegacyMedium : uint8_t { parallel_port = 0, onboard_smbus = 1 };

class LegacySearch {
public:
    // Asked for every answer on the SMBus until it says yes (true) or the chip stops answering.
    using UseDeviceQuestion = std::function<bool(uint8_t address)>;
    LegacySearch(chip::Library library, UseDeviceQuestion ask_use_device);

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
    // Points the link at the chosen medium and writes 0 to the port at its port address.
    void settle_port();
    // The host adapter's base address the wizard shows, read from the library.
    int32_t read_smbus_base_address();

    LegacyMedium legacy_medium() const { return legacy_medium_; }
    uint8_t legacy_found() const { return legacy_found_; }
    // The link last tried: after a find, the chip's.
    const chip::Link& link() const { return link_; }
    chip::Library& library() { return library_; }
    int32_t smbus_base_address() const { return smbus_base_address_; }

private:
    void search_printer_ports();
    bool try_printer_port();
    bool try_onboard_smbus();
    void take_base_address(int32_t base_address);
    void put_data_inverted(bool inverted);
    bool port_exists_at(int16_t port_address);
    bool company_id_answers();

    chip::Library library_;
    chip::Link link_;
    int32_t smbus_base_address_ = 0;
    UseDeviceQuestion ask_use_device_;
    LegacyMedium legacy_medium_ = LegacyMedium::parallel_port;
    uint8_t legacy_found_ = 0;
};

}  // namespace evalapp::search::legacy
