#pragma once
#include <memory>
#include <optional>
#include <string>

#include "host/recording/Recorder.h"

struct PcMachine;

// The recording of a run, which may be started and stopped while the intro runs
// (the window's Ctrl+F7). The headless runner starts it before the first read and
// stops it at the end.
//
// In the window:
//   RecordingSwitch recording(recordPath, run.fps);
//   at start:           if (recording.wanted()) recording.start(machine, message);
//   at every port read: recording.onRead(machine, seconds of this read);
//   on Ctrl+F7:         recording.toggle(machine, message);  then print the message
//   in the title:       if (recording.active()) add " [REC]"
//   at the end:         recording.stop(message)   (false on failure)
class RecordingSwitch {
public:
    // `path` is the --record file, if any; `fixedRate` the --fps rate, if any.
    RecordingSwitch(std::optional<std::string> path, std::optional<double> fixedRate)
        : path_(std::move(path)), fixedRate_(fixedRate) {}

    // True if a recording was asked for on the command line.
    bool wanted() const { return path_.has_value(); }
    bool active() const { return recorder_ != nullptr; }

    // Starts a recording: to the --record file the first time, later (or without
    // --record) to littleintro-YYYYMMDD-HHMMSS.gif (or the --record file's
    // extension) in the current folder. A video runs at the pace of the mode in
    // force now. False with a reason.
    bool start(const PcMachine& machine, std::string& message);
    // Stops and completes the file; `message` says where it went, or why not.
    bool stop(std::string& message);
    // Stops if recording, starts otherwise.
    bool toggle(const PcMachine& machine, std::string& message) {
        return active() ? stop(message) : start(machine, message);
    }

    // At every read of the keyboard port, with the time the read stands for.
    void onRead(const PcMachine& machine, double seconds);
    // The same at the pace: one refresh of the current mode, or 1/fps.
    void onRead(const PcMachine& machine);

    // Tells on stderr how far the recording has come, every `seconds` of it.
    void reportEvery(double seconds) { reportEvery_ = seconds; }

private:
    std::string nextPath() const;

    std::optional<std::string> path_;
    std::optional<double> fixedRate_;
    std::unique_ptr<Recorder> recorder_;
    std::string currentPath_;
    bool pathUsed_ = false;
    double recorded_ = 0;
    double reportEvery_ = 0;
    double nextReport_ = 0;
};
