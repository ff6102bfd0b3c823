#pragma once
// Chips of the first revision (0x10 to 0x1F) need bit 7 of register 0x15 set before use.

namespace evalapp::chip {
class Chip;
}

namespace evalapp::search::legacy {

void check_for_old_part(chip::Chip& chip);

}  // namespace evalapp::search::legacy
