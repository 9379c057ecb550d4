/*
 * Presents a frame when it is due and differs from the last one shown, or when a capture asks for
 * this read. The time is checked before the frame is made, so a tick that comes too soon costs no
 * drawing.
 */
#include "host/window/Presenter.h"

#include <algorithm>

#include "host/files/PngFile.h"
#include "host/run/RunStopped.h"
#include "host/window/Display.h"

Presenter::Presenter(Display& display, const std::vector<Capture>& captures, Clock::time_point start)
    : display_(display), captures_(captures), start_(start) {
    // The floor of 75 also avoids dividing by a rate of 0; a 60 Hz display gets 13.3 ms, not 16.7.
    minInterval_ = std::chrono::duration<double>(1 / std::max(75.0, display_.refreshRate()));
}

const Capture* Presenter::captureAt(uint64_t read) const {
    const Capture* captured = nullptr;
    for (const Capture& capture : captures_) {
        // The last match wins.
        if (capture.read == read) captured = &capture;
    }
    return captured;
}

void Presenter::present(const PcMachine& machine, FrameMaker& frames) {
    const Capture* captured = captureAt(machine.keyboardReads);
    Clock::time_point now = Clock::now();
    if (captured == nullptr && presented_ && now - lastPresent_ < minInterval_) return;
    const DisplayFrame& shown = frames.at(machine.vga, machine.keyboardReads);
    if (captured == nullptr && presented_ && shown.changedSince(presentedSerial_).empty() && !display_.wantsRedraw()) {
        return;
    }
    RgbImage readBack;
    display_.present(shown, captured != nullptr ? &readBack : nullptr);
    presentedSerial_ = shown.serial;
    std::string reason;
    if (captured != nullptr && !writePng(captured->path, readBack, reason)) throw RunStopped{1, reason};
    if (!presented_) firstPresent_ = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    presented_ = true;
    // Taken before drawing, so the interval runs from start to start.
    lastPresent_ = now;
}
