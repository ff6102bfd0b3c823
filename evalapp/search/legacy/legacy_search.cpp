#include "search/legacy/legacy_search.h"

#include <stdexcept>
#include <utility>

#include "chip/acknowledge.h"
#include "chip/link_error.h"
#include "chip/register_map.h"

namespace evalapp::search::legacy {

namespace {

using chip::check;
using chip::reg::kCompanyId;
using chip::reg::kCompanyIdValue;

constexpr uint8_t kBoardChipAddress = 0x5C;  // 8-bit form, as the engine takes it
constexpr uint8_t kHostChipAddress = 0x2E;   // 7-bit form, as the host adapter takes it

struct PortCombination {
    int16_t port_address;
    bool data_inverted;
};
// The order of the tries: every address inverted first, then every address as it is.
constexpr PortCombination kTryOrder[] = {
    {0x378, true}, {0x278, true}, {0x2BC, true}, {0x3BC, true},
    {0x378, false}, {0x278, false}, {0x2BC, false}, {0x3BC, false},
};
constexpr int16_t kFirstPortAddress = kTryOrder[0].port_address;

chip::Medium medium_for(LegacyMedium medium) {
    return medium == LegacyMedium::parallel_port ? chip::Medium::printer_port : chip::Medium::host_smbus;
}

}  // namespace

LegacySearch::LegacySearch(chip::Library library, UseDeviceQuestion ask_use_device)
    : library_(std::move(library)), ask_use_device_(std::move(ask_use_device)) {
    link_.medium = medium_for(legacy_medium_);
}

void LegacySearch::put_data_inverted(bool inverted) {
    check(library_.engine()->put_DataInverted(inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
    link_.data_inverted = inverted;
}

// The engine keeps its selection when no port has the address; a read would then reach
// whatever port was selected before and could report a chip where there is no port.
bool LegacySearch::port_exists_at(int16_t port_address) {
    const auto engine = library_.engine();
    check(engine->put_PortAddress(port_address), "PortAddress");
    int16_t selected = 0;
    check(engine->get_PortAddress(&selected), "PortAddress");
    return selected == port_address;
}

// A TMX7410 at the link's device address answers its Company ID register.
bool LegacySearch::company_id_answers() { return chip::Chip(library_, link_).read(kCompanyId) == kCompanyIdValue; }

void LegacySearch::prepare_engine() {
    check(library_.engine()->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    put_data_inverted(true);
}

void LegacySearch::select_medium(LegacyMedium medium) {
    legacy_medium_ = medium;
    link_.medium = medium_for(medium);
    legacy_found_ = 0;
}

int32_t LegacySearch::read_smbus_base_address() {
    smbus_base_address_ = library_.host_smbus_base_address();
    return smbus_base_address_;
}

bool LegacySearch::ready_to_search(const std::optional<int32_t>& smbus_base_address) const {
    return legacy_medium_ == LegacyMedium::parallel_port || smbus_base_address.has_value();
}

void LegacySearch::legacy_search(const std::optional<int32_t>& smbus_base_address) {
    const chip::ProbingWithoutAcknowledge probing(library_);
    legacy_found_ = 0;
    if (!ready_to_search(smbus_base_address)) throw std::logic_error("SMBus search without a base address");
    if (smbus_base_address) smbus_base_address_ = *smbus_base_address;
    link_.port_address = kFirstPortAddress;
    if (legacy_medium_ == LegacyMedium::onboard_smbus) {
        take_base_address(*smbus_base_address);
        legacy_found_ = try_onboard_smbus() ? 1 : 0;
    } else {
        search_printer_ports();
    }
}

// Every search starts from the first combination: one that began where the last find left
// the polarity would never try the other polarity.
void LegacySearch::search_printer_ports() {
    for (const PortCombination& combination : kTryOrder) {
        link_.port_address = combination.port_address;
        put_data_inverted(combination.data_inverted);
        settle_port();
        if (try_printer_port()) {
            legacy_found_ = 1;
            return;
        }
    }
    put_data_inverted(true);
}

bool LegacySearch::try_printer_port() {
    link_.device_address = kBoardChipAddress;
    return port_exists_at(int16_t(link_.port_address)) && company_id_answers();
}

// No asks again for as long as the chip answers.
bool LegacySearch::try_onboard_smbus() {
    link_.device_address = kHostChipAddress;
    while (company_id_answers())
        if (ask_use_device_(link_.device_address)) return true;
    return false;
}

void LegacySearch::take_base_address(int32_t base_address) {
    check(library_.host_adapter()->put_SMBusBaseAddress(base_address), "SMBusBaseAddress");
}

void LegacySearch::settle_port() {
    link_.medium = medium_for(legacy_medium_);
    library_.port_out(int16_t(link_.port_address), 0);
}

}  // namespace evalapp::search::legacy
