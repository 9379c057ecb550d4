#include "host/web/WebRun.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "common/TextScreen.h"
#include "host/keyboard/KeyboardQueue.h"
#include "host/keyboard/PcKeyboard.h"
#include "host/run/IntroRun.h"
#include "host/run/ModePace.h"
#include "host/run/RunStopped.h"
#include "host/run/ScriptPlayer.h"
#include "host/web/PageImports.h"
#include "host/web/PageView.h"
#include "host/web/WebOptions.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

namespace {

constexpr int kStopped = 3;  // the status of a run halted at its stop read, as --max-reads

// The boxes of the frame through its palette into the page's RGBA copy of the picture.
void toRgba(const DisplayFrame& frame, std::span<const DamageBox> boxes, std::vector<uint8_t>& rgba) {
    rgba.resize(size_t{4} * frame.width * frame.height);
    for (const DamageBox& box : boxes) {
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            size_t first = size_t{y} * frame.width + box.left;
            throughPalette(frame.palette, &frame.pixels[first], box.right - box.left, PixelLayout::Rgba,
                           &rgba[4 * first]);
        }
    }
}

// The boxes the page draws again: many small ones (the dots of the second routine)
// cost it more one by one than the one box around them all.
constexpr size_t kMostPageBoxes = 8;

std::vector<DamageBox> pageBoxes(std::span<const DamageBox> boxes) {
    if (boxes.size() <= kMostPageBoxes) return {boxes.begin(), boxes.end()};
    DamageBox around = boxes.front();
    for (const DamageBox& box : boxes) {
        around = {std::min(around.left, box.left), std::min(around.top, box.top), std::max(around.right, box.right),
                  std::max(around.bottom, box.bottom)};
    }
    return {around};
}

KeyboardQueue keyLine;  // the page's keys on their way to the port

// Everything the page adds to the emulated PC, run at each read of its keyboard port.
// The page is single-threaded: keys come in only while the intro sleeps here, wait in
// the keyboard's line, and come to the port one a read; the page notes each, to
// replay the run.
class PageSession {
public:
    explicit PageSession(const WebOptions& options)
        : options_(options),
          pace_(options.run.fps, options.run.reducedMotion),
          player_(options.run.script, options.run.maxReads, nullptr) {
        pageView().begin();
    }
    ~PageSession() { pageView().keep(); }
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    void onRead(PcMachine& machine) {
        if (!page_tick_due(pace_.ticksPerSecond(machine.vga.mode))) {
            show(machine);
            page_sleep();
        }
        if (auto byte = keyLine.take()) {
            machine.keyboardPort = *byte;
            page_key(static_cast<double>(machine.keyboardReads), *byte);
        }
        player_.onRead(machine, frames_);
        if (machine.keyboardReads == options_.stopRead) {
            show(machine);
            throw RunStopped{kStopped, ""};
        }
    }

    // The picture as the monitor shows it now, in the page's RGBA: what changed since
    // the frame shown before is drawn, and the page draws those boxes again, only if
    // anything did (a title, a frozen routine do not); all of it for new colours.
    void show(const PcMachine& machine) {
        const DisplayFrame& frame = frames_.at(machine.vga, machine.keyboardReads);
        Damage since = frame.changedSince(shown_);
        shown_ = frame.serial;
        bool whole = since.all || since.paletteChanged;
        const DamageBox all{0, 0, frame.width, frame.height};
        if (!since.empty()) toRgba(frame, whole ? std::span(&all, 1) : since.boxes, rgba_);
        boxes_ = whole ? std::vector<DamageBox>{} : pageBoxes(since.boxes);
        pageView().show(frame);
        page_show(rgba_.data(), frame.width, frame.height, static_cast<double>(machine.keyboardReads), !since.empty(),
                  boxes_.data(), static_cast<uint32_t>(boxes_.size()));
    }

    // The script's keys, played again in each round of a loop.
    ScriptPlayer& player() { return player_; }

private:
    const WebOptions& options_;
    ModePace pace_;
    ScriptPlayer player_;
    FrameMaker frames_;
    uint64_t shown_ = 0;  // the last frame shown
    std::vector<uint8_t> rgba_;
    std::vector<DamageBox> boxes_;  // what the page draws again of it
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
    auto machine = newMachine(options.run.script);
    PageSession session(options);
    auto onRead = [&session](PcMachine& m) { session.onRead(m); };
    machine->onKeyboardRead(onRead);
    int status = 0;
    {
        RunningMachine keysGoHere(*machine);
        status = runIntro(*machine, options.run.loop ? &session.player() : nullptr);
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

int modeInPage() { return running == nullptr ? -1 : running->vga.mode; }

std::string textInPage() {
    if (running == nullptr || running->vga.mode != 0x03) return "";
    std::string text;
    for (int row = 0; row < TextScreen::kRows; ++row) {
        std::string line;
        for (int column = 0; column < TextScreen::kColumns; ++column) {
            uint8_t c = running->vga.text[2 * (row * TextScreen::kColumns + column)];
            line += c >= 0x20 && c < 0x7F ? static_cast<char>(c) : ' ';
        }
        size_t end = line.find_last_not_of(' ');
        size_t start = line.find_first_not_of(' ');
        if (end != std::string::npos) text += line.substr(start, end - start + 1) + "\n";
    }
    return text;
}
