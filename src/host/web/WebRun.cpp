#include "host/web/WebRun.h"

#include <memory>
#include <vector>

#include "host/keyboard/KeyboardQueue.h"
#include "host/keyboard/PcKeyboard.h"
#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunStopped.h"
#include "host/run/ScriptPlayer.h"
#include "host/web/PageImports.h"
#include "host/web/WebOptions.h"
#include "platform/emulated/PcMachine.h"
#include "platform/emulated/VgaRenderer.h"

namespace {

constexpr int kStopped = 3;  // the status of a run halted at its stop read, as --max-reads

void toRgba(const RgbImage& picture, std::vector<uint8_t>& rgba) {
    size_t pixels = size_t{picture.width} * picture.height;
    rgba.resize(4 * pixels);
    for (size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = picture.pixels[3 * i];
        rgba[4 * i + 1] = picture.pixels[3 * i + 1];
        rgba[4 * i + 2] = picture.pixels[3 * i + 2];
        rgba[4 * i + 3] = 0xFF;
    }
}

KeyboardQueue keyLine;  // the page's keys on their way to the port

// Everything the page adds to the emulated PC, run at each read of its keyboard port.
// The page is single-threaded: keys come in only while the intro sleeps here, wait in
// the keyboard's line, and come to the port one a read; the page notes each, to
// replay the run.
class PageSession {
public:
    explicit PageSession(const WebOptions& options)
        : options_(options), player_(options.run.script, options.run.maxReads, nullptr) {}

    void onRead(PcMachine& machine) {
        if (!page_tick_due(rate(machine.vga.mode))) {
            show(machine);
            page_sleep();
        }
        if (auto byte = keyLine.take()) {
            machine.keyboardPort = *byte;
            page_key(static_cast<double>(machine.keyboardReads), *byte);
        }
        player_.onRead(machine);
        if (machine.keyboardReads == options_.stopRead) {
            show(machine);
            throw RunStopped{kStopped, ""};
        }
    }

    // The picture as the monitor shows it now, in the page's RGBA; it is drawn, and
    // the page draws it again, only if it changed (a title, a frozen routine do not).
    void show(const PcMachine& machine) {
        bool changed = renderer_.update(machine.vga, machine.keyboardReads);
        const RgbImage& picture = renderer_.picture();
        if (changed) toRgba(picture, rgba_);
        page_show(rgba_.data(), picture.width, picture.height, static_cast<double>(machine.keyboardReads), changed);
    }

private:
    // Ticks a second in this mode, 0 for as fast as it can.
    double rate(uint8_t mode) const {
        return asFastAsItCan(options_.run.fps) ? 0 : refreshRate(mode, options_.run.fps);
    }

    const WebOptions& options_;
    ScriptPlayer player_;
    DisplayRenderer renderer_;
    std::vector<uint8_t> rgba_;
};

PcMachine* running = nullptr;  // the machine of the run going on, for the page's keys

// Makes a machine the running one for as long as it lives, however the run ends.
struct RunningMachine {
    explicit RunningMachine(PcMachine& machine) {
        running = &machine;
        keyLine.clear();
    }
    ~RunningMachine() { running = nullptr; }
    RunningMachine(const RunningMachine&) = delete;
    RunningMachine& operator=(const RunningMachine&) = delete;
};

}  // namespace

int runInPage(const WebOptions& options) {
    auto machine = std::make_unique<PcMachine>();
    machine->clock.fixed = options.run.script.clock;
    PageSession session(options);
    auto onRead = [&session](PcMachine& m) { session.onRead(m); };
    machine->onKeyboardRead(onRead);
    int status = 0;
    {
        RunningMachine keysGoHere(*machine);
        status = runIntro(*machine);
    }
    if (status != kStopped) session.show(*machine);  // the screen as the intro leaves it
    return status;
}

int pressKeyInPage(uint16_t usage, bool down) {
    ScanBytes bytes = down ? pressBytes(usage) : releaseBytes(usage);
    if (running == nullptr || bytes.size == 0) return -1;
    keyLine.send(bytes);
    return bytes.lastOr(0);
}
