#include "host/uefi/UefiRun.h"

#include "host/uefi/ConsoleLine.h"
#include "host/uefi/EndLine.h"
#include "host/uefi/ProgramEnd.h"
#include "host/uefi/Stopwatch.h"

UefiRun::UefiRun(Screen& screen, KeyInput& keys, uint64_t started, bool report)
    : screen_(screen), keys_(keys), timer_(pace_), started_(started), report_(report) {}

void UefiRun::untilLeft() {
    do {
        runOnce();
    } while (againAfterEnd());
}

void UefiRun::runOnce() {
    machine_ = std::make_unique<PcMachine>();
    frames_ = std::make_unique<FrameMaker>();
    queue_.clear();
    screen_.redrawAll();
    first_ = second_ = {};
    machine_->onKeyboardRead(*this);
    runUntilTerminated(*machine_);
    if (report_) tellFigures();
}

// The end line, at the same pace as the intro's reads (the cursor blinks), until a key.
bool UefiRun::againAfterEnd() {
    showEndLine(machine_->vga);
    for (;;) {
        ++machine_->keyboardReads;
        showAndWait(*machine_);
        if (std::optional<UefiKeyPress> press = keys_.next()) return press->scanCode != kUefiEscape;
    }
}

void UefiRun::operator()(PcMachine& machine) {
    showAndWait(machine);
    while (std::optional<UefiKeyPress> press = keys_.next()) {
        HidUsage key = usageOf(*press);
        if (key == 0) continue;
        queue_.send(pressBytes(key));
        queue_.send(releaseBytes(key));
    }
    if (std::optional<uint8_t> byte = queue_.take()) machine.keyboardPort = *byte;
}

void UefiRun::showAndWait(PcMachine& machine) {
    screen_.show(frames_->at(machine.vga, machine.keyboardReads));
    uint64_t shown = stamp();
    if (firstFrame_ == 0) firstFrame_ = shown;
    ModeFigures* figures = report_ ? figuresOf(machine.vga.mode) : nullptr;
    if (figures != nullptr) {
        if (figures->reads++ == 0) figures->first = shown;
        figures->last = shown;
    }
    timer_.wait(machine.vga.mode);
    if (figures != nullptr) figures->waited += stamp() - shown;
}

UefiRun::ModeFigures* UefiRun::figuresOf(uint8_t mode) {
    if (mode == 0x13) return &first_;
    if (mode == 0x12) return &second_;
    return nullptr;
}

// The figures of a run: when its first frame came, and each routine's frames a
// second (one read of the port a frame in both), with the share of the time that
// went in waiting for the refresh (what the machine could do besides).
void UefiRun::tellFigures() {
    double rate = stampsPerSecond();
    ConsoleLine line;
    line << "littleintro: first frame ";
    line.number(1000.0 * static_cast<double>(firstFrame_ - started_) / rate, 1) << " ms after the start";
    const char* names[] = {"; first routine ", "; second routine "};
    const ModeFigures* figures[] = {&first_, &second_};
    for (int i = 0; i < 2; ++i) {
        double seconds = static_cast<double>(figures[i]->last - figures[i]->first) / rate;
        if (figures[i]->reads < 2 || seconds <= 0) continue;
        line << names[i];
        line.number(static_cast<double>(figures[i]->reads - 1) / seconds, 1) << " frames/s over ";
        line.number(seconds, 1) << " s, ";
        line.number(100.0 * static_cast<double>(figures[i]->waited) / rate / seconds, 0) << " % waiting";
    }
    line.say();
}
