/*
 * Keeps at most one recording open at a time and feeds it from the keyboard reads. A non-null
 * recorder_ is the whole of the active state: start() opens it, onRead() hands it a frame and a
 * length of time, stop() completes and drops it. A failed opening or completion sets failed_,
 * which later successes do not clear.
 */
#include "host/recording/RecordingSwitch.h"

#include <cmath>
#include <cstdio>

#include "host/files/FreeName.h"
#include "host/files/OutputTarget.h"
#include "host/run/RunStopped.h"
#include "host/run/StopSignals.h"
#include "host/run/Tell.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

std::string RecordingSwitch::nextPath() const {
    if (path_ && !pathUsed_) return *path_;
    std::string extension = path_ ? extensionOf(*path_) : ".gif";
    return firstFreeName(captureDir_, extension);
}

bool RecordingSwitch::start(const PcMachine& machine, std::string& message) {
    if (active()) return true;
    bool named = path_ && !pathUsed_;  // the --record file, named on the command line
    std::string path = nextPath();
    std::string reason;
    recorder_ = openRecorder(path, pace_.chosenRate(machine.vga.mode), settings_,
                             named ? Existing::Replace : Existing::Keep, reason);
    if (!recorder_) {
        message = reason;
        failed_ = true;
        return false;
    }
    // Set only after a successful opening, so a failed start leaves the --record file for the next
    // try.
    pathUsed_ = pathUsed_ || named;
    currentPath_ = path;
    message = "recording to " + path;
    return true;
}

bool RecordingSwitch::stop(std::string& message) {
    if (!active()) return true;
    std::string reason;
    bool finished = recorder_->finish(reason);
    currentPath_ = recorder_->path();
    double waited = recorder_->waited();
    // Dropped whether or not finish() succeeded, so that the next start() can open a new file;
    // path and wait are read first.
    recorder_.reset();
    message = finished ? "recorded " + currentPath_ : "no recording made: " + reason;
    // A wait below 0.05 s would print as 0.0.
    if (finished && sayWhenBehind_ && waited >= 0.05) {
        char behind[96];
        std::snprintf(behind, sizeof behind, " (ffmpeg fell behind: the intro waited %.1f s for it)", waited);
        message += behind;
    }
    failed_ = failed_ || !finished;
    return finished;
}

bool RecordingSwitch::onRead(const PcMachine& machine, FrameMaker& frames, std::string& message) {
    if (!active()) return true;
    uint64_t read = machine.keyboardReads;
    bool taken = recorder_->wantsFrame();
    double seconds = pace_.secondsPerRead(machine.vga.mode);
    // A null frame still passes the seconds on, so the recording's time keeps up with the reads.
    if (!recorder_->addFrame(taken ? &frames.at(machine.vga, read) : nullptr, seconds)) return stop(message);
    recorded_ += seconds;
    if (reportEvery_ > 0 && recorded_ >= nextReport_ + reportEvery_) {
        // One line a read at most, with the time the intro has reached, however long
        // each read lasts at the pace.
        nextReport_ = std::floor(recorded_ / reportEvery_) * reportEvery_;
        char progress[96];
        std::snprintf(progress, sizeof progress, ": %.0f s of the intro, read %llu, mode %02Xh", recorded_,
                      static_cast<unsigned long long>(machine.keyboardReads), machine.vga.mode);
        tell("recording " + currentPath_ + progress);
    }
    return true;
}

bool keepsRecording(int runStatus) {
    return runStatus == 0 || runStatus == kStatusReadLimit || stoppedBySignal(runStatus);
}
