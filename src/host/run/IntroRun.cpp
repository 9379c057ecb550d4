#include "host/run/IntroRun.h"

#include <cstdio>

#include "flow/ProgramFlow.h"
#include "host/run/OptionValue.h"
#include "host/run/RunStopped.h"
#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

int runIntro(PcMachine& machine) {
    try {
        PcPlatform platform(machine);
        ProgramFlow::run(platform);
    } catch (const ProgramTerminated&) {
        return 0;
    } catch (const RunStopped& stop) {
        if (!stop.message.empty()) std::fprintf(stderr, "littleintro: %s\n", printable(stop.message).c_str());
        return stop.status;
    }
}
