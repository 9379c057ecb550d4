#pragma once
#include <string>
#include <vector>

#include "host/recording/RecordingClips.h"
#include "host/recording/RecordingSwitch.h"
#include "host/run/ModePace.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

struct RecordingOptions;

// The window's recordings. Ctrl+F7 stops and starts the first --record of the whole
// run, if there is one (RecordingSwitch, its next files in the capture folder once
// the named one is done); every other --record records as it would headless
// (RecordingClips). Their notes go to stderr; a failure or a toggle is handed back,
// for the caller to show in the title bar too.
class WindowRecordings {
public:
    // `recording` and `pace` must outlive it.
    WindowRecordings(const RecordingOptions& recording, const ModePace& pace, const std::string& captureDir);

    // The recordings of the whole run start from the first read; false if one cannot.
    bool start(const PcMachine& machine);
    // At each read: each takes its frame. Why each that failed did.
    std::vector<std::string> onRead(const PcMachine& machine, FrameMaker& frames);
    // Ctrl+F7: what it did.
    std::string toggle(const PcMachine& machine);
    // At the end of a run the recordings in progress are completed; returns the run's
    // status, 1 if a recording failed or a clip was never begun.
    int stop(int status);
    // The Ctrl+F7 recording is under way.
    bool active() const { return switch_.active(); }

private:
    RecordingSwitch switch_;
    RecordingClips clips_;
};
