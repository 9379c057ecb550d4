#include "host/run/StopSignals.h"

#include <unistd.h>
#include <csignal>
#include <cstring>
#include <utility>

#include "host/run/RunStopped.h"

namespace {

// The signals whose default ends the process and that come from outside it.
constexpr int kStopSignals[] = {SIGINT,    SIGTERM, SIGHUP, SIGQUIT,   SIGUSR1, SIGUSR2, SIGALRM,
                                SIGVTALRM, SIGPROF, SIGPWR, SIGSTKFLT, SIGIO,   SIGXCPU};
// The signals a fault of the program raises, which end the process too; sent by
// another process, they are stop signals as well.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};

volatile std::sig_atomic_t received = 0;
void (*volatile faultCleanUp)() = nullptr;
struct sigaction previous[NSIG];  // the fault signals' handlers before ours

template <typename Each>
void forEachStopSignal(Each each) {
    for (int signal : kStopSignals) each(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

void onStopSignal(int signal) {
    // A later signal leaves the first number in place: Ctrl+C and then SIGTERM still ends with
    // 130.
    if (received == 0) received = signal;
}

void onFaultSignal(int signal, siginfo_t* info, void*) {
    bool sent = (info->si_code == SI_USER || info->si_code == SI_QUEUE || info->si_code == SI_TKILL) &&
                info->si_pid != getpid();
    if (sent) {
        onStopSignal(signal);
        return;
    }
    if (faultCleanUp != nullptr) faultCleanUp();
    sigaction(signal, &previous[signal], nullptr);
    // A faulting instruction runs again and faults into the handler before ours; a
    // raised or trapped signal is raised again.
    if (signal == SIGABRT || signal == SIGTRAP || signal == SIGSYS) raise(signal);
}

std::string nameOf(int signal) {
    static constexpr std::pair<int, const char*> kNames[] = {
        {SIGINT, "SIGINT"},   {SIGTERM, "SIGTERM"},     {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"},
        {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"},     {SIGALRM, "SIGALRM"}, {SIGVTALRM, "SIGVTALRM"},
        {SIGPROF, "SIGPROF"}, {SIGPWR, "SIGPWR"},       {SIGIO, "SIGIO"},     {SIGXCPU, "SIGXCPU"},
        {SIGSEGV, "SIGSEGV"}, {SIGSTKFLT, "SIGSTKFLT"}, {SIGBUS, "SIGBUS"},   {SIGILL, "SIGILL"},
        {SIGFPE, "SIGFPE"},   {SIGTRAP, "SIGTRAP"},     {SIGSYS, "SIGSYS"},   {SIGABRT, "SIGABRT"}};
    for (auto [number, name] : kNames) {
        if (number == signal) return name;
    }
    if (signal >= SIGRTMIN && signal <= SIGRTMAX) return "SIGRTMIN+" + std::to_string(signal - SIGRTMIN);
    return "signal " + std::to_string(signal);
}

}  // namespace

void catchStopSignals() {
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted reads and writes carry on: the run looks at the flag at its next read.
    action.sa_flags = SA_RESTART;
    forEachStopSignal([&](int signal) { sigaction(signal, &action, nullptr); });
    struct sigaction fault {};
    fault.sa_sigaction = onFaultSignal;
    sigemptyset(&fault.sa_mask);
    fault.sa_flags = SA_RESTART | SA_SIGINFO;
    for (int signal : kFaultSignals) {
        struct sigaction before {};
        if (sigaction(signal, &fault, &before) == 0) previous[signal] = before;
    }
}

void stopIfSignalled() {
    int signal = received;
    if (signal != 0) throw RunStopped{128 + signal, "stopped by " + nameOf(signal)};
}

// Without the flag test, a plain status of 128 would match when no signal came.
bool stoppedBySignal(int status) { return received != 0 && status == 128 + received; }

bool stopSignalled() { return received != 0; }

void onFault(void (*cleanUp)()) { faultCleanUp = cleanUp; }
