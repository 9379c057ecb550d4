/*
 * Runs a recording switch for each requested file, beginning and ending it by the number of the
 * keyboard read. Clips that start at read 1 are opened before the run, the others from onRead(),
 * and `begun` keeps each from being started twice. finish() then settles what is still open and
 * may change the run's status.
 */
#include "host/recording/RecordingClips.h"

#include "host/run/RunStopped.h"
#include "host/run/Tell.h"
#include "platform/emulated/PcMachine.h"

RecordingClips::RecordingClips(const std::vector<RecordingRequest>& requests, const RecordingSettings& settings,
                               const ModePace& pace) {
    for (const RecordingRequest& request : requests) {
        clips_.push_back({request, std::make_unique<RecordingSwitch>(request.path, pace, ".", settings)});
    }
}

bool RecordingClips::begin(Clip& clip, const PcMachine& machine, std::string& message) {
    clip.begun = true;
    return clip.recording->start(machine, message);
}

bool RecordingClips::startWithRun(const PcMachine& machine, std::string& message) {
    for (Clip& clip : clips_) {
        if (clip.request.first == 1 && !begin(clip, machine, message)) return false;
    }
    return true;
}

bool RecordingClips::onRead(const PcMachine& machine, FrameMaker& frames, std::string& message) {
    uint64_t read = machine.keyboardReads;
    lastRead_ = read;
    for (Clip& clip : clips_) {
        // The order of start, read and stop lets a clip of a single read, such as 200-200, record
        // that read before it is completed.
        if (!clip.begun && clip.request.first == read && !begin(clip, machine, message)) return false;
        if (!clip.recording->onRead(machine, frames, message)) return false;
        if (read == clip.request.last && clip.recording->active()) {
            if (!clip.recording->stop(message)) return false;
            tell(message);
        }
    }
    return true;
}

int RecordingClips::finish(int status) {
    uint64_t lastRead = lastRead_;
    bool keeps = keepsRecording(status);
    bool missing = false;
    for (Clip& clip : clips_) {
        std::string message;
        if (!clip.begun) {
            // Other statuses get no message for a clip never begun.
            if (status == 0 || status == kStatusReadLimit) {
                tell(clip.request.path + " not recorded: the run " + (status == 0 ? "ended" : "stopped") + " at read " +
                     std::to_string(lastRead) + ", before read " + std::to_string(clip.request.first));
            }
            missing = true;
        } else if (clip.recording->active() && keeps) {
            bool cut = status != 0;
            if (clip.recording->stop(message) && cut) {
                message += ", reads " + std::to_string(clip.request.first) + " to " + std::to_string(lastRead) +
                           ": the run was stopped there";
            }
            tell(message);
        }
        // Asked after stop(), so that a failure while completing the file counts too.
        failed_ = failed_ || clip.recording->failed();
    }
    // Only a status of 0 is turned into 1; a run stopped at the read limit keeps its own status
    // even when a clip is missing.
    if (status == 0 && (missing || failed_)) return 1;
    return status;
}

void RecordingClips::reportEvery(double seconds) {
    for (Clip& clip : clips_) clip.recording->reportEvery(seconds);
}
