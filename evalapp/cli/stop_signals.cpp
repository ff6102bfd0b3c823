/*
 * Notes SIGINT or SIGTERM in a flag that the handler only sets, so a long verb polls
 * stop_requested between its steps. Construction installs the handler for both signals;
 * destruction puts back the handlers it saved.
 */
#include "cli/stop_signals.h"

#include <csignal>

namespace evalapp::cli {

namespace {

volatile std::sig_atomic_t stop_flag = 0;  // the signal that asked; 0: none
struct sigaction previous_int, previous_term;

extern "C" void note_stop(int signal) { stop_flag = signal; }

}  // namespace

StopSignals::StopSignals() {
    // Cleared so that a stop noted under an earlier object does not end this one at once.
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

const char* StopSignals::signal_name() const {
    if (stop_flag == 0) return "";
    return stop_flag == SIGINT ? "SIGINT" : "SIGTERM";
}

}  // namespace evalapp::cli
