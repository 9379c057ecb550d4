#include "host/window/WindowRun.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "host/files/CaptureFiles.h"
#include "host/files/FreeName.h"
#include "host/files/PngFile.h"
#include "host/keyboard/KeyboardQueue.h"
#include "host/recording/RecordingClips.h"
#include "host/recording/RecordingSwitch.h"
#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptPlayer.h"
#include "host/run/StopSignals.h"
#include "host/run/Tell.h"
#include "host/window/Display.h"
#include "host/window/KeyRouter.h"
#include "host/window/Pacer.h"
#include "host/window/Screenshot.h"
#include "host/window/WindowOptions.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ctrl+F7 stops and starts the first --record of the whole run, if there is one;
// the others record as they would headless.
std::optional<std::string> ctrlF7Path(const RecordingOptions& recording) {
    for (const RecordingRequest& request : recording.requests) {
        if (request.wholeRun()) return request.path;
    }
    return std::nullopt;
}

std::vector<RecordingRequest> otherRecordings(const RecordingOptions& recording) {
    std::vector<RecordingRequest> others = recording.requests;
    auto first = std::find_if(others.begin(), others.end(), [](const RecordingRequest& r) { return r.wholeRun(); });
    if (first != others.end()) others.erase(first);
    return others;
}

// Everything the window adds to the emulated PC, run at each read of its keyboard
// port: show the picture the intro has drawn so far, wait for the tick, take the
// events that came in meanwhile, then let the script act on top of them, and the
// recording take its frame. The display's frame is made at most once a read, for
// the window, the screenshots and the recording alike; the window draws what its
// damage log says changed since the frame presented last.
//
// The last byte of each key event (48h for Up, not E0h) waits in the keyboard's line
// and comes to the port at the next read after the one ahead of it, so that a press
// and a release within one tick are both seen, a read apart.
class WindowSession {
public:
    WindowSession(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording,
                  Clock::time_point start)
        : options_(window),
          display_(window),
          pace_(run.fps, run.reducedMotion),
          pacer_(pace_, display_.events().precise() ? Clock::duration::zero() : Pacer::kEventSlack),
          player_(run.script, run.maxReads, &captureFiles_),
          recording_(ctrlF7Path(recording), pace_, window.captureDir, recording.settings),
          clips_(otherRecordings(recording), recording.settings, pace_),
          start_(start),
          paused_(run.reducedMotion) {
        recording_.sayWhenBehind();
        // Ticks faster than the display would be drawn in vain: cap the presents.
        minPresentInterval_ = std::chrono::duration<double>(1 / std::max(75.0, display_.refreshRate()));
    }

    void onRead(PcMachine& machine) {
        present(machine);
        pacer_.waitForTick(machine.vga.mode, [&](Clock::time_point until) { waitForEvents(machine, until); });
        pumpEvents(machine);
        holdWhilePaused(machine);
        showTitleMarks(machine.vga.mode);
        if (auto byte = keyLine_.take()) machine.keyboardPort = *byte;
        player_.onRead(machine, frames_);
        std::string failure;
        if (!recording_.onRead(machine, frames_, failure)) tellRecording(machine, failure);
        if (!clips_.onRead(machine, frames_, failure)) tellRecording(machine, failure);
    }

    // --record: the recordings of the whole run start from the first read; false
    // if one cannot start.
    bool startRecording(const PcMachine& machine) {
        std::string message;
        bool started = !recording_.wanted() || recording_.start(machine, message);
        if (recording_.wanted()) tell(message);
        if (started && !clips_.startWithRun(machine, message)) {
            tell(message);
            started = false;
        }
        showTitleMarks(machine.vga.mode);
        return started;
    }

    // At the end of a run: the recordings in progress are completed; returns the
    // run's status, 1 if a recording failed or a clip was never begun.
    int stopRecording(int status) {
        std::string message;
        if (keepsRecording(status)) recording_.stop(message);
        if (!message.empty()) tell(message);
        status = clips_.finish(status);
        return status == 0 && recording_.failed() ? 1 : status;
    }
    // The run's status, 1 if captures are still owed when the window closes.
    int finish(int status) const { return player_.finish(status); }
    // The intro on the machine, once or (--loop) again and again.
    int runIntroOn(PcMachine& machine, bool loop) { return runIntro(machine, loop ? &player_ : nullptr); }

    void report() const {
        std::fprintf(stderr, "littleintro: scaled by %s\n", display_.rendererDescription().c_str());
        std::fprintf(stderr, "littleintro: first frame presented %.1f ms after start; %s\n",
                     firstPresent_.value_or(0.0), pacer_.stats().report().c_str());
    }

private:
    // The frame of this read, made now if it is not yet.
    const DisplayFrame& frame(const PcMachine& machine) { return frames_.at(machine.vga, machine.keyboardReads); }

    void present(const PcMachine& machine) {
        const Capture* captured = nullptr;
        for (const Capture& capture : options_.presentedCaptures) {
            if (capture.read == machine.keyboardReads) captured = &capture;
        }
        Clock::time_point now = Clock::now();
        if (captured == nullptr && presented_ && now - lastPresent_ < minPresentInterval_) return;
        // A picture that stands still (the title) is drawn once, not at every tick.
        const DisplayFrame& shown = frame(machine);
        if (captured == nullptr && presented_ && shown.changedSince(presentedSerial_).empty() &&
            !display_.wantsRedraw()) {
            return;
        }
        RgbImage readBack;
        display_.present(shown, captured != nullptr ? &readBack : nullptr);
        presentedSerial_ = shown.serial;
        std::string reason;
        if (captured != nullptr && !writePng(captured->path, readBack, reason)) throw RunStopped{1, reason};
        if (!presented_) firstPresent_ = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
        presented_ = true;
        lastPresent_ = now;
    }

    // Between ticks: the events as they come, the picture again where the window lost
    // it (an exposure), and a stop signal within a tenth of a second, however long
    // the tick (a signal need not end the wait: it is looked for between waits).
    void waitForEvents(PcMachine& machine, Clock::time_point until) {
        bool came = display_.events().wait(std::min(until, Clock::now() + std::chrono::milliseconds(100)));
        stopIfSignalled();
        if (!came) return;
        pumpEvents(machine);
        if (display_.wantsRedraw()) present(machine);
    }

    // Paused, no read goes by: the intro stands between two reads, its picture held
    // and every frame as it would be, while the window's own keys, its events and a
    // close act as ever. The keys for the intro wait in line for the reads to come.
    void holdWhilePaused(PcMachine& machine) {
        while (paused_) {
            waitForEvents(machine, Clock::time_point::max());
            display_.restoreTitleWhenDue();
        }
    }

    // The lasting marks in the title bar: a recording, the pause, a pace that flashes
    // more than the original's.
    void showTitleMarks(uint8_t mode) {
        std::string mark = recording_.active() ? " [REC]" : "";
        if (paused_) mark += " - paused (Pause goes on)";
        if (pace_.flashesMore(mode)) mark += " - faster speeds flash more";
        if (mark != titleMark_) display_.setTitleMark(mark);
        titleMark_ = mark;
    }

    void pumpEvents(PcMachine& machine) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) handle(event, machine);
    }

    void handle(const SDL_Event& event, PcMachine& machine) {
        if (event.type == SDL_QUIT) throw RunStopped{0, ""};
        if (event.type == SDL_WINDOWEVENT) display_.onWindowEvent(event.window);
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) return;
        RoutedKey routed = keys_.route(event.key);
        keyLine_.send(routed.bytes);
        act(routed.host, machine);
    }

    void act(HostKey key, const PcMachine& machine) {
        switch (key) {
            case HostKey::ToggleFullscreen:
                display_.toggleFullscreen();
                break;
            case HostKey::Screenshot:
                saveScreenshot(machine);
                break;
            case HostKey::Slower:
                pace_.slower();
                showRate(machine);
                break;
            case HostKey::Faster:
                pace_.faster();
                showRate(machine);
                break;
            case HostKey::Record:
                toggleRecording(machine);
                break;
            case HostKey::Pause:
                paused_ = !paused_;
                showTitleMarks(machine.vga.mode);
                break;
            case HostKey::None:
                break;
        }
    }

    void saveScreenshot(const PcMachine& machine) {
        std::string path = firstFreeName(options_.captureDir, ".png");
        std::string reason;
        RgbImage picture = monitorPicture(toRgb(frame(machine)));
        if (writePng(path, picture, reason, Existing::Keep, &path)) {
            tell("saved " + path);
            display_.flashTitle("saved " + path);
        } else {
            tell("cannot save a screenshot: " + reason);
            display_.flashTitle("cannot save " + path);
        }
    }

    void toggleRecording(const PcMachine& machine) {
        std::string message;
        recording_.toggle(machine, message);
        tellRecording(machine, message);
    }

    void tellRecording(const PcMachine& machine, const std::string& message) {
        tell(message);
        showTitleMarks(machine.vga.mode);
        display_.flashTitle(message);
    }

    void showRate(const PcMachine& machine) {
        double rate = pace_.ticksPerSecond(machine.vga.mode);
        char note[48];
        if (rate > 0) {
            std::snprintf(note, sizeof note, "%.2f keyboard reads a second", rate);
        } else {
            std::snprintf(note, sizeof note, "as fast as it can");
        }
        showTitleMarks(machine.vga.mode);
        display_.flashTitle(note);
    }

    const WindowOptions& options_;
    Display display_;
    ModePace pace_;
    Pacer pacer_;
    KeyRouter keys_;
    KeyboardQueue keyLine_;
    CaptureFiles captureFiles_;
    ScriptPlayer player_;
    RecordingSwitch recording_;  // the one Ctrl+F7 starts and stops
    RecordingClips clips_;       // every other --record
    Clock::time_point start_;
    FrameMaker frames_;
    uint64_t presentedSerial_ = 0;  // the frame presented last
    std::chrono::duration<double> minPresentInterval_{};
    bool presented_ = false;
    Clock::time_point lastPresent_;
    std::optional<double> firstPresent_;
    bool paused_ = false;
    std::string titleMark_;  // as last set
};

}  // namespace

int runWindow(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording) {
    Clock::time_point start = Clock::now();
    try {
        WindowSession session(run, window, recording, start);
        auto owned = newMachine(run.script);
        PcMachine& machine = *owned;
        auto onRead = [&session](PcMachine& m) { session.onRead(m); };
        machine.onKeyboardRead(onRead);
        if (!session.startRecording(machine)) return 2;
        int status = session.runIntroOn(machine, run.loop);
        // Closing the window, the intro's end and a stop signal keep the recordings.
        status = session.stopRecording(status);
        if (window.paceReport) session.report();
        return session.finish(status);
    } catch (const DisplayError& error) {
        tell(error.message);
        return error.status;
    }
}
