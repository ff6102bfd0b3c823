/*
 * Sets the old-part bit in a chip's legacy control register, keeping its other bits, when the
 * revision register puts the chip in the first revision family.
 */
#include "search/legacy/check_for_old_part.h"

#include "chip/chip.h"
#include "chip/register_map.h"

namespace evalapp::search::legacy {

namespace {
constexpr int kRevisionFamilyMask = 0xF0;
constexpr int kFirstRevisionFamily = 0x10;
constexpr uint8_t kOldPartBit = 0x80;
}  // namespace

void check_for_old_part(chip::Chip& chip) {
    // Only the high nibble counts: revision 0x1A masks to 0x10 and goes on to the write, while
    // 0x23 masks to 0x20 and returns.
    if ((chip.read(chip::reg::kRevision) & kRevisionFamilyMask) != kFirstRevisionFamily) return;
    chip.write(chip::reg::kLegacyControl, uint8_t(chip.read(chip::reg::kLegacyControl) | kOldPartBit));
}

}  // namespace evalapp::search::legacy
