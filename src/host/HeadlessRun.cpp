#include "host/HeadlessRun.h"

#include <cstdio>
#include <memory>

#include "host/Options.h"
#include "host/files/CaptureFiles.h"
#include "host/recording/RecordingSwitch.h"
#include "host/run/IntroRun.h"
#include "host/run/ScriptPlayer.h"
#include "host/run/Tell.h"
#include "platform/emulated/PcMachine.h"

int runHeadless(const HostOptions& options) {
    // On the heap: a machine too large for what the stack can still grow by fails
    // as an allocation, which main() reports, not as a crash.
    auto owned = std::make_unique<PcMachine>();
    PcMachine& machine = *owned;
    machine.clock.fixed = options.run.script.clock;
    CaptureFiles files;
    ScriptPlayer player(options.run.script, options.run.maxReads, &files);
    RecordingSwitch recording(options.recordPath, options.run.fps);
    std::string message;
    if (recording.wanted() && !recording.start(machine, message)) {
        tell(message);
        return 2;
    }
    recording.reportEvery(5.0);
    auto onRead = [&player, &recording](PcMachine& m) {
        player.onRead(m);
        std::string failure;
        if (!recording.onRead(m, failure)) throw RunStopped{1, failure};
    };
    machine.onKeyboardRead(onRead);
    int status = runIntro(machine);
    if (keepsRecording(status) && recording.active()) {
        bool recorded = recording.stop(message);
        tell(message);
        if (status == 0 && !recorded) status = 1;
    }
    return player.finish(status);
}
