// The end of the program through DOS, for hosts that catch it: runIntro (host/run)
// takes ProgramTerminated, whatever lies on the stack between.
#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

void PcPlatform::terminate() {
    machine_->terminated = true;
    throw ProgramTerminated{};
}
