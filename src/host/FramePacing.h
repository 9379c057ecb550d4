#pragma once
#include <cstdint>
#include <optional>

// The intro's pace: every read of the keyboard port stands for one refresh of the
// display, 70.086 Hz in modes 03h and 13h (25.175 MHz over 800 × 449 dots) and
// 59.94 Hz in mode 12h (over 800 × 525), unless a fixed rate is asked for (a
// rate of 0, "as fast as it can", keeps the refresh for the times recorded).
double refreshRate(uint8_t mode, std::optional<double> fixedRate);

// Real time → whole ticks of a clock at `rate` Hz, rounded to the nearest, so that
// differences of these counts carry the rounding remainders and never drift.
int64_t ticksAt(double seconds, double rate);

// Turns the reads of a recording into GIF frames and their delays.
//
// GIF delays are whole hundredths of a second, and browsers show any delay under 2
// as 10, so a frame may only begin 2 cs or more after the one before it: reads
// that come sooner are dropped (the next frame shows the screen as it is then).
// Each delay runs from its frame's start to the next's, both rounded to the
// centisecond, so the delays add up to the recording's real length.
class FrameTimeline {
public:
    static constexpr int64_t kShortestDelay = 2;

    // True if a frame may begin at the current read.
    bool mayBegin() const { return !begun_ || now() - frameStart_ >= kShortestDelay; }
    // Begins a frame now; returns the delay of the one before it (0 for the first).
    uint16_t begin();
    // The current read lasts `seconds`; the next read comes after it.
    void advance(double seconds) { elapsed_ += seconds; }
    // The delay of the last frame, which lasts to the end of the recording.
    uint16_t lastDelay() const;
    double elapsed() const { return elapsed_; }

private:
    int64_t now() const { return ticksAt(elapsed_, 100); }

    double elapsed_ = 0;
    int64_t frameStart_ = 0;
    bool begun_ = false;
};
