#pragma once
// Chips of the first revision (0x10 to 0x1F) need bit 7 of register 0x15 set before use.
// Talks to the chosen device through the link.

namespace evalapp::search::legacy {

void check_for_old_part();

}  // namespace evalapp::search::legacy
