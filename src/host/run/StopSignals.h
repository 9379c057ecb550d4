#pragma once
#include <csignal>
#include <string>

// SIGINT, SIGTERM, SIGHUP and SIGQUIT do not kill a run: they ask it to stop at its
// next read of the keyboard port, where every front end can still complete or remove
// what it is writing, and the program then exits with 128 + the signal (130 for
// Ctrl+C, 131 for Ctrl+\).
//
// startProgram() (ProgramStart.h) calls catchStopSignals() first thing in main():
// before SDL starts, so that SDL leaves these signals to us instead of turning them
// into a quit event.
void catchStopSignals();

// At a port read: throws RunStopped{128 + signal, "stopped by SIGxxx"} once a
// stop signal has come.
void stopIfSignalled();

// The stop signals as a set, for code that holds them back for a while.
sigset_t stopSignals();

// True if a run's exit status is the one stopIfSignalled() gave it.
bool stoppedBySignal(int status);

// True once a stop signal has come, for a runner that must look between reads too
// (the 386 harness, between instructions).
bool stopSignalled();
