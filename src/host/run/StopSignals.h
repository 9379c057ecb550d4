#pragma once
#include <string>

// No signal whose default would end the process kills a run: SIGINT, SIGTERM,
// SIGHUP, SIGQUIT and every other one that another process may send (SIGUSR1,
// SIGALRM, SIGPWR, the real-time signals...) asks it to stop at its next read of
// the keyboard port, where every front end can still complete or remove what it is
// writing, and the program then exits with 128 + the signal (130 for Ctrl+C, 131 for
// Ctrl+\).
//
// A fault of the program itself (a SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS
// or SIGABRT that no other process sent) cannot go on to a read: the clean-up set by
// onFault() runs (the temporary files go, ffmpeg is stopped), and the signal then
// takes its course as it would have (the default, or the sanitizer's report).
//
// startProgram() (ProgramStart.h) calls catchStopSignals() first thing in main():
// before SDL starts, so that SDL leaves these signals to us instead of turning them
// into a quit event.
void catchStopSignals();

// At a port read: throws RunStopped{128 + signal, "stopped by SIGxxx"} once a
// stop signal has come.
void stopIfSignalled();

// True if a run's exit status is the one stopIfSignalled() gave it.
bool stoppedBySignal(int status);

// True once a stop signal has come, for a runner that must look between reads too
// (the 386 harness, between instructions).
bool stopSignalled();

// What to do at a fault before the signal takes its course; it may use only what a
// signal handler may.
void onFault(void (*cleanUp)());
