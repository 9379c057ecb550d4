// The end of the program through DOS, on UEFI, which has no exceptions to unwind the
// intro with: a jump back to where the run began, leaving the intro's frames behind.
// Nothing in them needs undoing: the core keeps only plain values on its stack (it
// is freestanding: no heap, no destructors), and the machine, which holds all else,
// lives on the heap and outlasts the jump.
#include "host/uefi/ProgramEnd.h"

#include "flow/ProgramFlow.h"
#include "host/uefi/Firmware.h"
#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

namespace {
jmp_buf runStart;
}

void runUntilTerminated(PcMachine& machine) {
    if (setjmp(runStart) != 0) return;
    PcPlatform platform(machine);
    ProgramFlow::run(platform);
}

void PcPlatform::terminate() {
    machine_->terminated = true;
    longjmp(runStart, 1);
}
