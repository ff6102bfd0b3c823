#include "mainwin/connection_text.h"

#include "chip/chip.h"
#include "chip/search_texts.h"

namespace evalapp::mainwin {

QString connection_text(const std::optional<chip::LinkDescription>& where) {
    if (!where) return QStringLiteral("No ") + chip::kChipName + QStringLiteral(" chosen yet");
    return chip::title_text(*where);
}

QString connection_text(chip::Chip* chip) {
    // A wizard's Finish that could not set the chip up leaves no address.
    if (!chip || chip->link().device_address == 0) return connection_text(std::nullopt);
    return connection_text(chip::describe(*chip));
}

}  // namespace evalapp::mainwin
