#pragma once
#include <cstdint>

#include "host/run/ModePace.h"

// Turns the reads of a recording into GIF frames and their delays.
//
// GIF delays are whole hundredths of a second, and browsers show any delay under 2
// as 10, so a frame may only begin 2 cs or more after the one before it: reads
// that come sooner are dropped (the next frame shows the screen as it is then).
// Each delay runs from its frame's start to the next's, both rounded to the
// centisecond, so the delays add up to the recording's real length. A delay may
// be longer than the 655.35 s a GIF frame can hold: the recorder splits it.
class FrameTimeline {
public:
    static constexpr int64_t kShortestDelay = 2;

    // True if a frame may begin at the current read.
    bool mayBegin() const { return !begun_ || now() - frameStart_ >= kShortestDelay; }
    // Begins a frame now; returns the delay of the one before it (0 for the first).
    int64_t begin();
    // The current read lasts `seconds`; the next read comes after it.
    void advance(double seconds) { elapsed_ += seconds; }
    // The delay of the last frame, which lasts to the end of the recording.
    int64_t lastDelay() const;

private:
    int64_t now() const { return ticksAt(elapsed_, 100); }

    double elapsed_ = 0;
    int64_t frameStart_ = 0;
    bool begun_ = false;
};
