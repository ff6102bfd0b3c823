#pragma once
// SIGINT and SIGTERM ask a long verb to stop at its next step instead of ending the process
// in the middle of a transfer or a line of its file.

namespace evalapp::cli {

class StopSignals {
public:
    StopSignals();   // installs the handlers; one object at a time
    ~StopSignals();  // puts the previous ones back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool stop_requested() const;
    // "SIGINT" or "SIGTERM", the signal that asked; empty before one did.
    const char* signal_name() const;
};

}  // namespace evalapp::cli
