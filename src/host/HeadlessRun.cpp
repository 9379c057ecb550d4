#include "host/HeadlessRun.h"

#include <cstdio>
#include <memory>

#include "host/files/CaptureFiles.h"
#include "host/recording/RecordingSwitch.h"
#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptPlayer.h"
#include "host/run/Tell.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

int runHeadless(const RunOptions& run, const std::optional<std::string>& recordPath) {
    auto owned = newMachine(run.script);
    PcMachine& machine = *owned;
    CaptureFiles files;
    ScriptPlayer player(run.script, run.maxReads, &files);
    ModePace pace(run.fps, run.reducedMotion);
    FrameMaker frames;  // made only at the reads a snapshot or a recording wants them
    RecordingSwitch recording(recordPath, pace);
    std::string message;
    if (recording.wanted() && !recording.start(machine, message)) {
        tell(message);
        return 2;
    }
    recording.reportEvery(5.0);
    auto onRead = [&player, &recording, &frames](PcMachine& m) {
        player.onRead(m, frames);
        std::string failure;
        if (!recording.onRead(m, frames, failure)) throw RunStopped{1, failure};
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
