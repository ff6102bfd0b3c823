#pragma once
// Sets the library and the device link up for one chip, as the wizard's Finish does, so that
// every verb then reaches it through read_register and write_register like the program.

#include <cstdint>
#include <optional>
#include <string>

#include "cli/link_choice.h"
#include "search/device_search.h"

namespace evalapp::cli {

struct Connection {
    bool parallel_port = false;
    uint16_t port = 0;  // parallel port: its base address; host SMBus: the host's base address
    bool inverted = false;
    uint8_t address7 = kChipAddress7;
};

// "printer port 0x378 (normal polarity), address 0x2E" or "the host SMBus at 0xB00, address 0x2E".
std::string describe(const Connection& connection);

// The device search over the chosen media, with the host base address when one is given.
class ChipSearch {
public:
    ChipSearch(bool parallel_port, bool smbus, std::optional<int32_t> base);
    int count() const { return int(list_.entries.size()); }
    // Why each medium searched found nothing, one line each.
    const QStringList& causes() const { return list_.causes; }
    // Sets the find at `index` up, as Finish does for that entry, and says what it is.
    Connection use(int index);

private:
    search::DeviceSearch search_;
    search::ResultList list_;
};

// Sets the chosen chip up. A TMX7410 has to answer there (its Company ID) unless
// `require_chip` is false, and only an explicit port can go without one. Throws a not-found
// Failure naming what was tried and what to try next.
Connection connect(const LinkChoice& choice, bool require_chip = true);

// One register through the device link.
uint8_t read_chip(uint8_t reg);
void write_chip(uint8_t reg, uint8_t value);

}  // namespace evalapp::cli
