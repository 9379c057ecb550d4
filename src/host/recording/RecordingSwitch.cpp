#include "host/recording/RecordingSwitch.h"

#include <cstdio>
#include <ctime>
#include <filesystem>

#include "host/run/ModePace.h"
#include "platform/emulated/PcMachine.h"

std::string RecordingSwitch::nextPath() const {
    if (path_ && !pathUsed_) return *path_;
    std::string extension = path_ ? std::filesystem::path(*path_).extension().string() : ".gif";
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    return std::string("littleintro-") + stamp + extension;
}

bool RecordingSwitch::start(const PcMachine& machine, std::string& message) {
    if (active()) return true;
    std::string path = nextPath();
    std::string reason;
    recorder_ = openRecorder(path, refreshRate(machine.vga.mode, fixedRate_), reason);
    if (!recorder_) {
        message = reason;
        return false;
    }
    pathUsed_ = pathUsed_ || (path_ && path == *path_);
    currentPath_ = path;
    message = "recording to " + path;
    return true;
}

bool RecordingSwitch::stop(std::string& message) {
    if (!active()) return true;
    std::string reason;
    bool finished = recorder_->finish(reason);
    recorder_.reset();
    message = finished ? "recorded " + currentPath_ : "no recording made: " + reason;
    return finished;
}

void RecordingSwitch::onRead(const PcMachine& machine, double seconds) {
    if (!active()) return;
    recorder_->addFrame(machine.vga, machine.keyboardReads, seconds);
    recorded_ += seconds;
    if (reportEvery_ > 0 && recorded_ >= nextReport_ + reportEvery_) {
        nextReport_ += reportEvery_;
        std::fprintf(stderr, "littleintro: recording %s: %.0f s of the intro, read %llu, mode %02Xh\n",
                     currentPath_.c_str(), nextReport_, static_cast<unsigned long long>(machine.keyboardReads),
                     machine.vga.mode);
    }
}

void RecordingSwitch::onRead(const PcMachine& machine) {
    onRead(machine, 1.0 / refreshRate(machine.vga.mode, fixedRate_));
}
