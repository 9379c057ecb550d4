#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/recording/RecordingOptions.h"
#include "host/recording/RecordingSwitch.h"
#include "host/run/ModePace.h"

class FrameMaker;
struct PcMachine;

// The --record files of a run, each of its own reads: the whole run, or a range
// (a clip). A clip starts at its first read and is completed at its last, which
// is told on stderr.
//
//   RecordingClips clips(requests, settings, pace);
//   before the run:     clips.startWithRun(machine, message), false: status 2
//   at every port read: clips.onRead(machine, frames, message), false: a recording failed
//   at the end:         status = clips.finish(status);
class RecordingClips {
public:
    RecordingClips(const std::vector<RecordingRequest>& requests, const RecordingSettings& settings,
                   const ModePace& pace);

    // Opens the recordings that begin with the run, before its first read.
    bool startWithRun(const PcMachine& machine, std::string& message);
    // Opens the clips that begin at this read, gives the read to every recording
    // open, and completes the clips whose last read this is. False once one has
    // failed, with why.
    bool onRead(const PcMachine& machine, FrameMaker& frames, std::string& message);
    // At the end of a run with this status: a run that ended, was stopped by
    // --max-reads (status 3) or by a signal completes the recordings still open,
    // those cut short saying at which read; a clip never begun is told, and makes a
    // run that ended well end with 1, since a file asked for is missing. Returns the
    // run's status.
    int finish(int status);
    // Tells how far each recording has come, every `seconds` of the intro.
    void reportEvery(double seconds);

private:
    struct Clip {
        RecordingRequest request;
        std::unique_ptr<RecordingSwitch> recording;
        bool begun = false;
    };
    bool begin(Clip& clip, const PcMachine& machine, std::string& message);

    std::vector<Clip> clips_;
    uint64_t lastRead_ = 0;  // the last read the recordings took
    bool failed_ = false;
};
