#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/run/Script.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

class Display;

// When the window shows the intro's picture. At most once a refresh of the display:
// ticks faster than that would be drawn in vain. A picture that stands still (the
// title) is drawn once, not at every tick: only what the frame's damage log says
// changed since the frame presented last, or all of it where the window lost its
// picture. At a read a test asked for (--capture-presented) the window is presented
// whatever the time, and its pixels are written as PNG.
class Presenter {
public:
    using Clock = std::chrono::steady_clock;

    // `display` and `captures` must outlive the presenter; `start` is the run's.
    Presenter(Display& display, const std::vector<Capture>& captures, Clock::time_point start);

    // Presents the frame of this read, made by `frames` if it is not yet and it is due.
    void present(const PcMachine& machine, FrameMaker& frames);
    // Milliseconds from the start of the run to the first present, 0 before it.
    double firstPresentMs() const { return firstPresent_.value_or(0.0); }

private:
    const Capture* captureAt(uint64_t read) const;

    Display& display_;
    const std::vector<Capture>& captures_;
    Clock::time_point start_;
    std::chrono::duration<double> minInterval_{};
    uint64_t presentedSerial_ = 0;  // the frame presented last
    bool presented_ = false;
    Clock::time_point lastPresent_;
    std::optional<double> firstPresent_;
};
