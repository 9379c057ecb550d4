#pragma once

struct PcMachine;

// Runs the intro on the machine until it ends: 0 when it terminates through DOS,
// or the status of a RunStopped thrown by the host at a port read (its message
// goes to stderr).
int runIntro(PcMachine& machine);
