#include "chip/no_answer.h"

#include "chip/device_search.h"
#include "chip/link_description.h"

namespace evalapp::chip {

// The host SMBus and the adapters fail a transfer nobody acknowledged ("no device answered"),
// the board's engine insisting on an acknowledge fails it too ("no acknowledge").
bool nobody_answered(const LinkError& error) {
    return error.reason().find("no device answered") != std::string::npos ||
           error.reason().find("no acknowledge") != std::string::npos;
}

Failure no_answer(Chip& chip, const std::string& what, const LinkError& error) {
    return Failure(FailureKind::no_answer, what + " on " + plain_text(describe(chip)) + ": no answer (" +
                                               failure_reason(error).toStdString() +
                                               "); check the board, its cable and power");
}

}  // namespace evalapp::chip
