#pragma once

struct PcMachine;

// Runs the intro on the machine until it ends through DOS (PcPlatform::terminate).
void runUntilTerminated(PcMachine& machine);
