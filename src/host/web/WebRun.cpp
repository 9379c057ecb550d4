#include "host/web/WebRun.h"

#include <memory>
#include <vector>

#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunStopped.h"
#include "host/run/ScriptPlayer.h"
#include "host/keyboard/PcKeyboard.h"
#include "host/web/PageImports.h"
#include "host/web/WebOptions.h"
#include "platform/emulated/PcMachine.h"
#include "platform/emulated/VgaRenderer.h"

namespace {

constexpr int kStopped = 3;  // the status of a run halted at its stop read, as --max-reads

// Everything the page adds to the emulated PC, run at each read of its keyboard port.
// The page is single-threaded: keys come in only while the intro sleeps here, and
// go straight to the port.
class PageSession {
public:
    explicit PageSession(const WebOptions& options)
        : options_(options), player_(options.run.script, options.run.maxReads, nullptr) {}

    void onRead(PcMachine& machine) {
        if (!page_tick_due(rate(machine.vga.mode))) {
            show(machine);
            page_sleep();
        }
        player_.onRead(machine);
        if (machine.keyboardReads == options_.stopRead) {
            show(machine);
            throw RunStopped{kStopped, ""};
        }
    }

    // The picture as the monitor shows it now, in the page's RGBA.
    void show(const PcMachine& machine) {
        renderDisplay(machine.vga, machine.keyboardReads, picture_);
        size_t pixels = size_t{picture_.width} * picture_.height;
        rgba_.resize(4 * pixels);
        for (size_t i = 0; i < pixels; ++i) {
            rgba_[4 * i] = picture_.pixels[3 * i];
            rgba_[4 * i + 1] = picture_.pixels[3 * i + 1];
            rgba_[4 * i + 2] = picture_.pixels[3 * i + 2];
            rgba_[4 * i + 3] = 0xFF;
        }
        page_show(rgba_.data(), picture_.width, picture_.height, static_cast<double>(machine.keyboardReads));
    }

private:
    // Ticks a second in this mode, 0 for as fast as it can.
    double rate(uint8_t mode) const {
        return asFastAsItCan(options_.run.fps) ? 0 : refreshRate(mode, options_.run.fps);
    }

    const WebOptions& options_;
    ScriptPlayer player_;
    RgbImage picture_;  // kept from frame to frame, so that their memory is reused
    std::vector<uint8_t> rgba_;
};

PcMachine* running = nullptr;  // the machine of the run going on, for the page's keys

}  // namespace

int runInPage(const WebOptions& options) {
    auto machine = std::make_unique<PcMachine>();
    machine->clock.fixed = options.run.script.clock;
    PageSession session(options);
    auto onRead = [&session](PcMachine& m) { session.onRead(m); };
    machine->onKeyboardRead(onRead);
    running = machine.get();
    int status = runIntro(*machine);
    running = nullptr;
    if (status != kStopped) session.show(*machine);
    return status;
}

int pressKeyInPage(uint16_t usage, bool down) {
    ScanBytes bytes = down ? pressBytes(usage) : releaseBytes(usage);
    if (running == nullptr || bytes.size == 0) return -1;
    for (uint8_t i = 0; i < bytes.size; ++i) running->keyboardPort = bytes.bytes[i];
    return running->keyboardPort;
}
