#include "host/run/IntroRun.h"

#include <cstdio>

#include "flow/ProgramFlow.h"
#include "host/run/OptionValue.h"
#include "host/run/RunStopped.h"
#include "host/run/Script.h"
#include "host/run/Tell.h"
#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

std::unique_ptr<PcMachine> newMachine(const Script& script) {
    auto machine = std::make_unique<PcMachine>();
    machine->clock.fixed = script.clock;
    return machine;
}

int runIntro(PcMachine& machine) {
    try {
        PcPlatform platform(machine);
        ProgramFlow::run(platform);
    } catch (const ProgramTerminated&) {
        return 0;
    } catch (const RunStopped& stop) {
        if (!stop.message.empty()) tell(stop.message);
        return stop.status;
    }
}
