#include "cli/stop_signals.h"

#include <csignal>

namespace evalapp::cli {

namespace {

volatile std::sig_atomic_t stop_flag = 0;
struct sigaction previous_int, previous_term;

extern "C" void note_stop(int) { stop_flag = 1; }

}  // namespace

StopSignals::StopSignals() {
    stop_flag = 0;
    struct sigaction action {};
    action.sa_handler = note_stop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previous_int);
    sigaction(SIGTERM, &action, &previous_term);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &previous_int, nullptr);
    sigaction(SIGTERM, &previous_term, nullptr);
}

bool StopSignals::stop_requested() const { return stop_flag != 0; }

}  // namespace evalapp::cli
