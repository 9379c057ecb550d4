#pragma once
#include <memory>

class ScriptPlayer;
struct PcMachine;
struct Script;

// A machine for a run of the script, its clock as the script fixes it, on the heap:
// a machine too large for what the stack can still grow by fails as an allocation
// (which main() reports), not as a crash.
std::unique_ptr<PcMachine> newMachine(const Script& script);

// Runs the intro on the machine until it ends: 0 when it terminates through DOS,
// or the status of a RunStopped thrown by the host at a port read (its message
// goes to stderr).
//
// With `loop` (--loop), the intro starts again from the title each time it ends,
// as from a DOS prompt, and the player plays its keys again from there: only a
// RunStopped (a closed window, a signal, the read limit) ends the run.
int runIntro(PcMachine& machine, ScriptPlayer* loop = nullptr);

// The machine as DOS has it when the intro is started again: Enter's break code at
// the port, the memory it took given back, the program not ended. The clock is read
// afresh by the next round.
void startAgain(PcMachine& machine);
