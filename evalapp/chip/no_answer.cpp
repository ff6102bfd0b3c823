#include "chip/no_answer.h"

#include "chip/device_search.h"
#include "chip/link_description.h"

namespace evalapp::chip {

Failure no_answer(Chip& chip, const std::string& what, const LinkError& error) {
    return Failure(FailureKind::no_answer, what + " on " + plain_text(describe(chip)) + ": no answer (" +
                                               failure_reason(error).toStdString() +
                                               "); check the board, its cable and power");
}

}  // namespace evalapp::chip
