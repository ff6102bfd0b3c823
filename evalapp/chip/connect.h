#pragma once
// Sets the library up for the chip a link choice names, as the wizard's Finish does, and gives
// the chip object through which everything then reaches it: for the command-line tool and
// Python alike.

#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "chip/chip.h"
#include "chip/device_search.h"
#include "chip/link_choice.h"
#include "chip/wording.h"

namespace evalapp::chip {

// The device search over the chosen media, with the host base address when one is given, at
// every address a board may strap the chip to (kChipAddresses7).
class ChipSearch {
public:
    ChipSearch(Library library, const SearchMedia& media, std::optional<int32_t> base);
    int count() const { return int(list_.entries.size()); }
    // Why each medium searched found nothing, one line each.
    const QStringList& causes() const { return list_.causes; }
    // Where the search looked, one place each ("printer port 378h", "i2c-7, CH341 USB-I2C").
    const QStringList& places() const { return search_.searched_places(); }
    // Sets the find at `index` up, as Finish does for that entry, and gives its chip object.
    std::unique_ptr<Chip> use(int index);

private:
    DeviceSearch search_;
    ResultList list_;
};

// Sets the chosen chip up on a library of its own. A TMX7410 has to answer there (its Company
// ID) unless `require_chip` is false, and only an explicit port can go without one. Throws a
// not-found Failure naming what was tried and what to try next, in `wording`'s terms. From then
// on a transfer the chip does not acknowledge fails (LinkError) instead of giving a value.
std::unique_ptr<Chip> connect(const LinkChoice& choice, const Wording& wording, bool require_chip = true);

// The chips a choice of several names, in the order the search finds them, each set up on a
// library of its own (so that each bus can be served apart) as connect() sets one up. A name
// that matches no chip found is a not-found Failure naming those found.
std::vector<std::unique_ptr<Chip>> connect_chips(const ChipsChoice& choice, const Wording& wording);

}  // namespace evalapp::chip
