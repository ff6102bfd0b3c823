#include "chip/acknowledge.h"

#include <exception>

namespace evalapp::chip {

void require_acknowledge(Library& library, bool required) {
    try {
        library.engine()->put_CheckForAck(required ? VARIANT_TRUE : VARIANT_FALSE);
    } catch (const std::exception&) {
        // No engine, no transfer to check: the failure shows at the first access.
    }
}

// A root not made yet has an engine as created, which does not check.
ProbingWithoutAcknowledge::ProbingWithoutAcknowledge(Library& library) : library_(library) {
    if (!library_.has_root()) return;
    try {
        VARIANT_BOOL required = VARIANT_FALSE;
        if (SUCCEEDED(library_.engine()->get_CheckForAck(&required))) was_required_ = required != VARIANT_FALSE;
    } catch (const std::exception&) {
    }
    if (was_required_) require_acknowledge(library_, false);
}

ProbingWithoutAcknowledge::~ProbingWithoutAcknowledge() {
    if (was_required_) require_acknowledge(library_, true);
}

}  // namespace evalapp::chip
