#pragma once
#include <cstdint>
#include <optional>

#include "host/run/Script.h"

// A headless run stops with status 3 after this many keyboard reads unless told.
constexpr uint64_t kDefaultMaxReads = 100000;

// --fps: 0 for as fast as it can, else from 1/100 to 10,000 ticks a second, so that
// a tick, even halved or doubled 5 times by the speed keys, is a sane span of time.
constexpr double kLeastFps = 0.01;
constexpr double kMostFps = 10000;

// What every front end of the intro takes for a run, whatever shows it.
struct RunOptions {
    Script script;
    uint64_t maxReads = kDefaultMaxReads;  // a window runs without limit unless one is given
    // --fps: ticks (keyboard reads) a second, 0 for as fast as it can; by default
    // the mode's refresh (ModePace.h).
    std::optional<double> fps;
    // --reduced-motion: the pace held down (ModePace.h); the window starts paused.
    bool reducedMotion = false;
    // --loop: the intro starts again from the title when it ends, its keys again too.
    bool loop = false;
};
