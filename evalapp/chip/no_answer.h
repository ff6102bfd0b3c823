#pragma once
// A register access the chip did not answer, told as what was tried and where: a no-answer
// Failure ("reading 0x27 internal-temp on printer port 0x378 (normal polarity), address 0x2E: no
// answer (...); check the board, its cable and power"). Any other failure of the library stays
// the LinkError it was.

#include <string>

#include "chip/chip.h"
#include "chip/failure.h"
#include "chip/link_error.h"

namespace evalapp::chip {

// Whether the library failed because no device acknowledged: nobody is at the address.
bool nobody_answered(const LinkError& error);
Failure no_answer(Chip& chip, const std::string& what, const LinkError& error);

// Runs `access` on `chip`; `what` names it ("reading 0x27 internal-temp").
template <class Access>
auto answered(Chip& chip, const std::string& what, Access access) {
    try {
        return access();
    } catch (const ChipBusy&) {
        throw;
    } catch (const LinkError& error) {
        if (!nobody_answered(error)) throw;
        throw no_answer(chip, what, error);
    }
}

}  // namespace evalapp::chip
