#pragma once
// Whether the library's engine fails a transfer nobody acknowledged (CheckForAck). The program
// and the tool insist on it once a chip is chosen, so that no value the chip did not send is
// ever shown; a search probes without it, since an address nobody answers is what it expects.

#include "chip/library.h"

namespace evalapp::chip {

// Sets CheckForAck; a library that cannot is left as it is.
void require_acknowledge(Library& library, bool required);

// CheckForAck off for as long as it lives, then as it was.
class ProbingWithoutAcknowledge {
public:
    explicit ProbingWithoutAcknowledge(Library& library);
    ~ProbingWithoutAcknowledge();
    ProbingWithoutAcknowledge(const ProbingWithoutAcknowledge&) = delete;
    ProbingWithoutAcknowledge& operator=(const ProbingWithoutAcknowledge&) = delete;

private:
    Library& library_;
    bool was_required_ = false;
};

}  // namespace evalapp::chip
