#pragma once
// The line on the Main tab that says which device the program talks to: the chip's link as the
// program words it (chip/link_description.h), "TMX7410 at 2Eh on printer port 378h, inverted",
// or "No TMX7410 chosen yet".

#include <QString>
#include <optional>

#include "chip/link_description.h"

namespace evalapp::mainwin {

QString connection_text(const std::optional<chip::LinkDescription>& where);
// The chip's, with the host SMBus's base as the library says it now; none before one is chosen.
QString connection_text(chip::Chip* chip);

}  // namespace evalapp::mainwin
