// The program's entry after the start-up code: the platform over the real machine.
#include "flow/ProgramFlow.h"
#include "platform/PcPlatform.h"
#include "platform/dos/PcMachine.h"

extern "C" [[noreturn, gnu::used]] void dosMain() {
    PcMachine machine;
    PcPlatform platform(machine);
    ProgramFlow::run(platform);
}
