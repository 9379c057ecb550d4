/*
 * Splits the requested recordings between the Ctrl+F7 switch and the clips, then takes both
 * through start, each read and stop, merging their failures and status.
 */
#include "host/window/WindowRecordings.h"

#include <algorithm>
#include <optional>

#include "host/recording/RecordingOptions.h"
#include "host/run/Tell.h"

namespace {

std::optional<std::string> ctrlF7Path(const RecordingOptions& recording) {
    for (const RecordingRequest& request : recording.requests) {
        if (request.wholeRun()) return request.path;
    }
    return std::nullopt;
}

// Leaves out the same request that ctrlF7Path picks, so that none is recorded twice or lost: of a
// clip and two whole runs, the clip and the second whole run stay.
std::vector<RecordingRequest> otherRecordings(const RecordingOptions& recording) {
    std::vector<RecordingRequest> others = recording.requests;
    auto first = std::find_if(others.begin(), others.end(), [](const RecordingRequest& r) { return r.wholeRun(); });
    if (first != others.end()) others.erase(first);
    return others;
}

}  // namespace

WindowRecordings::WindowRecordings(const RecordingOptions& recording, const ModePace& pace,
                                   const std::string& captureDir)
    : switch_(ctrlF7Path(recording), pace, captureDir, recording.settings),
      clips_(otherRecordings(recording), recording.settings, pace) {
    switch_.sayWhenBehind();
}

bool WindowRecordings::start(const PcMachine& machine) {
    std::string message;
    // An unwanted switch counts as started, so the clips still get their turn; a failed one keeps
    // them from starting.
    bool started = !switch_.wanted() || switch_.start(machine, message);
    if (switch_.wanted()) tell(message);
    if (started && !clips_.startWithRun(machine, message)) {
        tell(message);
        started = false;
    }
    return started;
}

std::vector<std::string> WindowRecordings::onRead(const PcMachine& machine, FrameMaker& frames) {
    std::vector<std::string> failures;
    std::string failure;
    if (!switch_.onRead(machine, frames, failure)) failures.push_back(failure);
    // Runs even after the switch failed, so one failure doesn't cost the clips their frame.
    if (!clips_.onRead(machine, frames, failure)) failures.push_back(failure);
    return failures;
}

std::string WindowRecordings::toggle(const PcMachine& machine) {
    std::string message;
    switch_.toggle(machine, message);
    return message;
}

int WindowRecordings::stop(int status) {
    std::string message;
    if (keepsRecording(status)) switch_.stop(message);
    if (!message.empty()) tell(message);
    status = clips_.finish(status);
    // A failed switch turns only 0 into 1; another status passes through.
    return status == 0 && switch_.failed() ? 1 : status;
}
