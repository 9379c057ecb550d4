#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/recording/Recorder.h"
#include "host/recording/RecordingOptions.h"

#include "host/run/ModePace.h"

class FrameMaker;
struct PcMachine;

// The recording of a run, which may be started and stopped while the intro runs
// (the window's Ctrl+F7). The headless runner starts it before the first read and
// stops it at the end.
//
// In the window:
//   RecordingSwitch recording(recordPath, pace, captureDir);
//   at start:           if (recording.wanted()) recording.start(machine, message);
//   at every port read: recording.onRead(machine, frames, message);
//                       false: the recording failed, print the message
//   on Ctrl+F7:         recording.toggle(machine, message);  then print the message
//   in the title:       if (recording.active()) add " [REC]"
//   at the end:         recording.stop(message), and status 1 if recording.failed()
class RecordingSwitch {
public:
    // `path` is the --record file, if any; `pace` the run's, which must outlive the
    // switch; `captureDir` the folder of the recordings the program names itself.
    RecordingSwitch(std::optional<std::string> path, const ModePace& pace, std::string captureDir = ".",
                    RecordingSettings settings = {})
        : path_(std::move(path)), pace_(pace), captureDir_(std::move(captureDir)), settings_(settings) {}

    // True if a recording was asked for on the command line.
    bool wanted() const { return path_.has_value(); }
    bool active() const { return recorder_ != nullptr; }
    // True once a recording has failed to start, to be written or to be completed.
    bool failed() const { return failed_; }

    // Starts a recording: to the --record file the first time, later (or without
    // --record) to the first free littleintro-NNNN.gif (or the --record file's
    // extension) in the capture folder, which never replaces an earlier file. A
    // video runs at the pace of the mode in force now. False with a reason.
    bool start(const PcMachine& machine, std::string& message);
    // Stops and completes the file; `message` says where it went, or why not.
    bool stop(std::string& message);
    // Stops if recording, starts otherwise.
    bool toggle(const PcMachine& machine, std::string& message) {
        return active() ? stop(message) : start(machine, message);
    }

    // At every read of the keyboard port: the recorder takes the read's frame from
    // the run's maker (made now if it wants one and none is yet), for the time the
    // read stands for at the pace. False if the recording has failed at this read:
    // it is stopped, leaving nothing, and `message` says why.
    bool onRead(const PcMachine& machine, FrameMaker& frames, std::string& message);

    // Tells on stderr how far the recording has come, every `seconds` of it.
    void reportEvery(double seconds) { reportEvery_ = seconds; }
    // For a run kept at its pace: stop() says if the run had to wait for the encoder.
    void sayWhenBehind() { sayWhenBehind_ = true; }

private:
    std::string nextPath() const;

    std::optional<std::string> path_;
    const ModePace& pace_;
    std::string captureDir_;
    RecordingSettings settings_;
    bool failed_ = false;
    std::unique_ptr<Recorder> recorder_;
    std::string currentPath_;
    bool pathUsed_ = false;
    double recorded_ = 0;
    double reportEvery_ = 0;
    bool sayWhenBehind_ = false;
    double nextReport_ = 0;
};

// A run that ended (status 0), that --max-reads stopped (3) or a stop signal ended
// completes its recording; any other leaves no file.
bool keepsRecording(int runStatus);
