/*
 * Keeps the first stop signal in a flag that the run polls, since a handler may safely do little
 * more than store a number. The flag is never cleared, so a poll after the signal keeps reporting
 * it.
 */
#include "host/run/StopSignals.h"

#include <csignal>

#include "host/run/RunStopped.h"

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

volatile std::sig_atomic_t received = 0;

void onStopSignal(int signal) {
    // A later signal leaves the first number in place: Ctrl+C and then SIGTERM still ends with
    // 130.
    if (received == 0) received = signal;
}

const char* nameOf(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        case SIGQUIT:
            return "SIGQUIT";
        default:
            return "a signal";
    }
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on: the run looks at the flag at its next read.
    action.sa_flags = SA_RESTART;
    for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kStopSignals) sigaddset(&set, signal);
    return set;
}

void stopIfSignalled() {
    int signal = received;
    if (signal != 0) throw RunStopped{128 + signal, std::string("stopped by ") + nameOf(signal)};
}

// Without the flag test, a plain status of 128 would match when no signal came.
bool stoppedBySignal(int status) { return received != 0 && status == 128 + received; }

bool stopSignalled() { return received != 0; }
