#include "host/HeadlessRun.h"

#include "host/IntroRun.h"
#include "host/Options.h"
#include "host/ScriptPlayer.h"
#include "platform/emulated/PcMachine.h"

int runHeadless(const HostOptions& options) {
    PcMachine machine;
    machine.clock.fixed = options.script.clock;
    ScriptPlayer player(options.script, options.maxReads);
    machine.beforeKeyboardRead = [&player](PcMachine& m) { player.onRead(m); };
    return runIntro(machine);
}
