/*
 * Plays a key script into an emulated PC with everything hung on one callback at each keyboard
 * read: the player acts first, then the recordings take the same machine through the same
 * FrameMaker.
 */
#include "host/HeadlessRun.h"

#include <memory>

#include "host/files/CaptureFiles.h"
#include "host/recording/RecordingClips.h"
#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptPlayer.h"
#include "host/run/Tell.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

int runHeadless(const RunOptions& run, const RecordingOptions& recordingOptions) {
    auto owned = newMachine(run.script);
    PcMachine& machine = *owned;
    CaptureFiles files;
    ScriptPlayer player(run.script, run.maxReads, &files);
    player.offerWithoutKeys("--demo, or ");
    ModePace pace(run.fps, run.reducedMotion);
    FrameMaker frames;  // made only at the reads a snapshot or a recording wants them
    RecordingClips recordings(recordingOptions.requests, recordingOptions.settings, pace);
    std::string message;
    if (!recordings.startWithRun(machine, message)) {
        tell(message);
        return 2;
    }
    recordings.reportEvery(5.0);
    auto onRead = [&player, &recordings, &frames](PcMachine& m) {
        player.onRead(m, frames);
        std::string failure;
        // Throwing ends the run from inside the intro's own loops. Control comes back through
        // runIntro, so a failed recording still reaches the two finish calls below, the
        // recordings' status passing into the player's.
        if (!recordings.onRead(m, frames, failure)) throw RunStopped{1, failure};
    };
    machine.onKeyboardRead(onRead);
    int status = runIntro(machine, run.loop ? &player : nullptr);
    return player.finish(recordings.finish(status));
}
