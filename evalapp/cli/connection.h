#pragma once
// Sets the library up for one chip, as the wizard's Finish does, and gives the chip object
// through which every verb then reaches it, as the program does.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "chip/chip.h"
#include "chip/device_search.h"
#include "cli/link_choice.h"

namespace evalapp::cli {

struct Connection {
    bool parallel_port = false;
    uint16_t port = 0;  // parallel port: its base address; host SMBus: the host's base address
    bool inverted = false;
    uint8_t address7 = kChipAddress7;
    std::optional<chip::Adapter> adapter;  // the chip is on this I2C adapter, chosen by number
};

// "printer port 0x378 (normal polarity), address 0x2E", "the host SMBus at 0xB00, address 0x2E"
// or "i2c-7, CH341 USB-I2C, address 0x2E".
std::string describe(const Connection& connection);
// What the chip's link is, with the polarity and the host's base as the library says them now.
Connection connection_of(chip::Chip& chip);

// The device search over the chosen media, with the host base address when one is given.
class ChipSearch {
public:
    ChipSearch(chip::Library library, const chip::SearchMedia& media, std::optional<int32_t> base);
    int count() const { return int(list_.entries.size()); }
    // Why each medium searched found nothing, one line each.
    const QStringList& causes() const { return list_.causes; }
    // Where the search looked, one place each ("printer port 378h", "i2c-7, CH341 USB-I2C").
    const QStringList& places() const { return search_.searched_places(); }
    // Sets the find at `index` up, as Finish does for that entry, and gives its chip object.
    std::unique_ptr<chip::Chip> use(int index);

private:
    chip::DeviceSearch search_;
    chip::ResultList list_;
};

// Sets the chosen chip up on a library of its own. A TMX7410 has to answer there (its Company
// ID) unless `require_chip` is false, and only an explicit port can go without one. Throws a
// not-found Failure naming what was tried and what to try next. From then on a transfer the
// chip does not acknowledge fails (chip::LinkError) instead of giving a value.
std::unique_ptr<chip::Chip> connect(const LinkChoice& choice, bool require_chip = true);

}  // namespace evalapp::cli
