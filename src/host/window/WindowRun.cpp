#include "host/window/WindowRun.h"

#include <algorithm>
#include <chrono>

#include "host/files/CaptureFiles.h"
#include "host/recording/RecordingOptions.h"
#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptPlayer.h"
#include "host/run/StopSignals.h"
#include "host/run/Tell.h"
#include "host/window/Display.h"
#include "host/window/PaceReport.h"
#include "host/window/Pacer.h"
#include "host/window/Presenter.h"
#include "host/window/Screenshot.h"
#include "host/window/TitleMarks.h"
#include "host/window/WindowEvents.h"
#include "host/window/WindowOptions.h"
#include "host/window/WindowRecordings.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

namespace {

using Clock = std::chrono::steady_clock;

// Everything the window adds to the emulated PC, run at each read of its keyboard
// port: show the picture the intro has drawn so far, wait for the tick, take the
// events that came in meanwhile, then let the script act on top of them, and the
// recordings take their frame. The display's frame is made at most once a read,
// for the window, the screenshots and the recordings alike.
class WindowSession {
public:
    WindowSession(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording,
                  Clock::time_point start)
        : options_(window),
          display_(window),
          pace_(run.fps, run.reducedMotion),
          pacer_(pace_, display_.events().precise() ? Clock::duration::zero() : Pacer::kEventSlack),
          presenter_(display_, window.presentedCaptures, start),
          events_(display_),
          marks_(display_),
          player_(run.script, run.maxReads, &captureFiles_),
          recordings_(recording, pace_, window.captureDir),
          paused_(run.reducedMotion) {}

    void onRead(PcMachine& machine) {
        presenter_.present(machine, frames_);
        pacer_.waitForTick(machine.vga.mode, [&](Clock::time_point until) { waitForEvents(machine, until); });
        pumpEvents(machine);
        holdWhilePaused(machine);
        showTitleMarks(machine.vga.mode);
        if (auto byte = events_.nextByte()) machine.keyboardPort = *byte;
        player_.onRead(machine, frames_);
        for (const std::string& failure : recordings_.onRead(machine, frames_)) tellRecording(machine, failure);
    }

    // --record: false if a recording of the whole run cannot start.
    bool startRecording(const PcMachine& machine) {
        bool started = recordings_.start(machine);
        showTitleMarks(machine.vga.mode);
        return started;
    }
    int stopRecording(int status) { return recordings_.stop(status); }
    // The run's status, 1 if captures are still owed when the window closes.
    int finish(int status) const { return player_.finish(status); }
    // The intro on the machine, once or (--loop) again and again.
    int runIntroOn(PcMachine& machine, bool loop) { return runIntro(machine, loop ? &player_ : nullptr); }
    void report() const { reportPace(display_.rendererDescription(), presenter_.firstPresentMs(), pacer_.stats()); }

private:
    // Between ticks: the events as they come, the picture again where the window lost
    // it (an exposure), and a stop signal within a tenth of a second, however long
    // the tick (a signal need not end the wait: it is looked for between waits).
    void waitForEvents(PcMachine& machine, Clock::time_point until) {
        bool came = display_.events().wait(std::min(until, Clock::now() + std::chrono::milliseconds(100)));
        stopIfSignalled();
        if (!came) return;
        pumpEvents(machine);
        if (display_.wantsRedraw()) presenter_.present(machine, frames_);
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

    void pumpEvents(const PcMachine& machine) {
        events_.pump([&](HostKey key) { act(key, machine); });
    }

    void act(HostKey key, const PcMachine& machine) {
        switch (key) {
            case HostKey::ToggleFullscreen:
                display_.toggleFullscreen();
                break;
            case HostKey::Screenshot:
                saveScreenshot(frames_.at(machine.vga, machine.keyboardReads), options_.captureDir, display_);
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
                tellRecording(machine, recordings_.toggle(machine));
                break;
            case HostKey::Pause:
                paused_ = !paused_;
                showTitleMarks(machine.vga.mode);
                break;
            case HostKey::None:
                break;
        }
    }

    void showTitleMarks(uint8_t mode) { marks_.show(recordings_.active(), paused_, pace_.flashesMore(mode)); }

    void tellRecording(const PcMachine& machine, const std::string& message) {
        tell(message);
        showTitleMarks(machine.vga.mode);
        display_.flashTitle(message);
    }

    void showRate(const PcMachine& machine) {
        std::string note = paceNote(pace_.ticksPerSecond(machine.vga.mode));
        showTitleMarks(machine.vga.mode);
        display_.flashTitle(note);
    }

    const WindowOptions& options_;
    Display display_;
    ModePace pace_;
    Pacer pacer_;
    Presenter presenter_;
    WindowEvents events_;
    TitleMarks marks_;
    CaptureFiles captureFiles_;
    ScriptPlayer player_;
    WindowRecordings recordings_;
    FrameMaker frames_;
    bool paused_ = false;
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
