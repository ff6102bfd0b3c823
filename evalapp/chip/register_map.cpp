/*
 * Builds the panel's register table at compile time. It pairs each of the first 22 entries of the
 * chip's register table with a placement that only the panel knows. The two arrays line up by
 * position, so entry i gets label index i + 1. A static_assert checks that every paired register
 * is one the chip's table lists. Lookups by label and by address, and the pairing of read and
 * write addresses, sit on top of this table.
 */
#include "chip/register_map.h"

#include <algorithm>

namespace evalapp::chip {

namespace {

constexpr std::string_view kTip = "Click to set as default";

// What only the panel knows of a register: its frame, whether it shows, its tooltip.
struct Placement {
    std::string_view group;
    bool visible;
    std::string_view tooltip;
};

constexpr std::string_view kDevice = "Device ", kControl = "Configuration and Interrupt", kTrip = "Trip Points",
                           kData = "Data In/Out", kLimits = "Limits";

// In label order, as the chip's table lists them.
constexpr std::array<Placement, kRegisterCount> kPlacements{{
    {kDevice, true, "Click to set as default "},
    {kDevice, true, kTip},
    {kControl, true, kTip},
    {kControl, true, kTip},
    {kControl, true, kTip},
    {kControl, true, kTip},
    {kTrip, true, kTip},
    {kTrip, true, kTip},
    {kTrip, true, kTip},
    {kTrip, true, kTip},
    {kData, true, kTip},
    {kData, false, kTip},  // the second external channel: not fitted
    {kData, true, kTip},
    {kData, true, kTip},
    {kLimits, false, kTip},
    {kLimits, false, kTip},
    {kLimits, true, kTip},
    {kLimits, true, kTip},
    {kLimits, true, kTip},
    {kLimits, true, kTip},
    {kData, true, ""},
    {kData, true, ""},
}};

constexpr std::array<RegisterEntry, kRegisterCount> kMap = [] {
    std::array<RegisterEntry, kRegisterCount> map{};
    for (std::size_t i = 0; i < map.size(); ++i) {
        const ::tmx7410::Register& r = ::tmx7410::registers()[i];
        const Placement& p = kPlacements[i];
        // The field order follows RegisterEntry's declaration. chip keeps a pointer into the
        // chip's table for the details not copied here.
        map[i] = {int(i) + 1, r.address, r.caption, r.name, r.access, r.bits, p.group, p.visible, p.tooltip, &r};
    }
    return map;
}();

static_assert(std::all_of(kMap.begin(), kMap.end(), [](const RegisterEntry& e) { return e.chip->listed; }),
              "the panel's labels are the listed registers, in order");

}  // namespace

const std::array<RegisterEntry, kRegisterCount>& register_map() { return kMap; }

const RegisterEntry* entry_for_label(int label_index) {
    // Label 1 maps to kMap[0] and label 22 to kMap[21]; 0, negatives and 23 or more give null.
    if (label_index < 1 || label_index > kRegisterCount) return nullptr;
    return &kMap[std::size_t(label_index - 1)];
}

bool holds_temperature(uint8_t address) {
    const ::tmx7410::Register* r = ::tmx7410::register_at(address);
    return r && r->temperature;
}

bool clears_on_one(const RegisterEntry& entry) { return entry.chip->clears_on_one != 0; }

void to_write_address(uint8_t& address) {
    // 0x05 becomes 0x0B. to_read_address below undoes exactly this range, so 0x0B goes back to
    // 0x05.
    if (address >= 0x03 && address <= 0x08) address += 6;
}

void to_read_address(uint8_t& address) {
    if (address >= 0x09 && address <= 0x0E) address -= 6;
}

}  // namespace evalapp::chip
