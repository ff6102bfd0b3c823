#include "search/legacy/legacy_search.h"

#include <stdexcept>
#include <utility>

#include "link/device_link.h"
#include "registers/register_map.h"

namespace evalapp::search::legacy {

namespace {

using link::check;
using registers::reg::kCompanyId;
using registers::reg::kCompanyIdValue;

constexpr uint8_t kOnboardSmbus = 0;        // comms_medium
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

uint8_t comms_medium_for(LegacyMedium medium) {
    return medium == LegacyMedium::parallel_port ? link::kParallelPort : kOnboardSmbus;
}

void put_data_inverted(bool inverted) {
    check(link::engine()->put_DataInverted(inverted ? VARIANT_TRUE : VARIANT_FALSE), "DataInverted");
}

// The engine keeps its selection when no port has the address; a read would then reach
// whatever port was selected before and could report a chip where there is no port.
bool port_exists_at(int16_t port_address) {
    const auto engine = link::engine();
    check(engine->put_PortAddress(port_address), "PortAddress");
    int16_t selected = 0;
    check(engine->get_PortAddress(&selected), "PortAddress");
    return selected == port_address;
}

// A TMX7410 at the shared device address answers its Company ID register.
bool company_id_answers() {
    link::shared().register_pointer = kCompanyId;
    link::read_register();
    return link::shared().read_value == kCompanyIdValue;
}

}  // namespace

LegacySearch::LegacySearch(UseDeviceQuestion ask_use_device) : ask_use_device_(std::move(ask_use_device)) {}

void LegacySearch::prepare_engine() {
    check(link::engine()->put_RepeatedStart(VARIANT_TRUE), "RepeatedStart");
    put_data_inverted(true);
}

void LegacySearch::select_medium(LegacyMedium medium) {
    legacy_medium_ = medium;
    link::shared().comms_medium = comms_medium_for(medium);
    legacy_found_ = 0;
}

bool LegacySearch::ready_to_search(const std::optional<int32_t>& smbus_base_address) const {
    return legacy_medium_ == LegacyMedium::parallel_port || smbus_base_address.has_value();
}

void LegacySearch::legacy_search(const std::optional<int32_t>& smbus_base_address) {
    legacy_found_ = 0;
    if (!ready_to_search(smbus_base_address)) throw std::logic_error("SMBus search without a base address");
    if (smbus_base_address) link::shared().legacy_smbus_base_address = *smbus_base_address;
    link::shared().port_address = kFirstPortAddress;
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
        link::shared().port_address = combination.port_address;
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
    link::shared().device_address = kBoardChipAddress;
    return port_exists_at(int16_t(link::shared().port_address)) && company_id_answers();
}

// No asks again for as long as the chip answers. The question lets other handlers run, so
// the register pointer is set again before every read.
bool LegacySearch::try_onboard_smbus() {
    link::shared().device_address = kHostChipAddress;
    while (company_id_answers())
        if (ask_use_device_(link::shared().device_address)) return true;
    return false;
}

void LegacySearch::take_base_address(int32_t base_address) {
    check(link::host_adapter()->put_SMBusBaseAddress(base_address), "SMBusBaseAddress");
}

void LegacySearch::settle_port() {
    link::shared().comms_medium = comms_medium_for(legacy_medium_);
    link::port_out(int16_t(link::shared().port_address), 0);
}

}  // namespace evalapp::search::legacy
