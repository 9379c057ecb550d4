#include "host/HeadlessRun.h"

#include <cstdio>

#include "host/files/CaptureFiles.h"
#include "host/recording/RecordingSwitch.h"
#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptPlayer.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

int runHeadless(const RunOptions& run, const std::optional<std::string>& recordPath) {
    PcMachine machine;
    machine.clock.fixed = run.script.clock;
    CaptureFiles files;
    ScriptPlayer player(run.script, run.maxReads, &files);
    ModePace pace(run.fps);
    FrameMaker frames;  // made only at the reads a recording wants them
    RecordingSwitch recording(recordPath, pace);
    std::string message;
    if (recording.wanted() && !recording.start(machine, message)) {
        std::fprintf(stderr, "littleintro: %s\n", message.c_str());
        return 2;
    }
    recording.reportEvery(5.0);
    auto onRead = [&player, &recording, &frames](PcMachine& m) {
        player.onRead(m);
        std::string failure;
        if (!recording.onRead(m, frames, failure)) throw RunStopped{1, failure};
    };
    machine.onKeyboardRead(onRead);
    int status = runIntro(machine);
    if (!keepsRecording(status) || !recording.active()) return status;
    bool recorded = recording.stop(message);
    std::fprintf(stderr, "littleintro: %s\n", message.c_str());
    return status != 0 ? status : (recorded ? 0 : 1);
}
