#pragma once
#include <memory>

struct PcMachine;
struct Script;

// A machine for a run of the script, its clock as the script fixes it, on the heap:
// a machine too large for what the stack can still grow by fails as an allocation
// (which main() reports), not as a crash.
std::unique_ptr<PcMachine> newMachine(const Script& script);

// Runs the intro on the machine until it ends: 0 when it terminates through DOS,
// or the status of a RunStopped thrown by the host at a port read (its message
// goes to stderr).
int runIntro(PcMachine& machine);
