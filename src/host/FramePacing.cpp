/*
 * Derives the display's refresh from VGA line timing and cuts a recording's elapsed seconds into
 * GIF delays. Time is summed unrounded, and only the totals are rounded to centiseconds.
 */
#include "host/FramePacing.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDotClock = 25'175'000.0;
constexpr double kDotsPerLine = 800.0;
constexpr double kLinesIn400LineModes = 449.0;  // text and 13h
constexpr double kLinesIn480LineModes = 525.0;  // 12h
}  // namespace

double refreshRate(uint8_t mode, std::optional<double> fixedRate) {
    if (fixedRate && *fixedRate > 0) return *fixedRate;
    double lines = mode == 0x12 ? kLinesIn480LineModes : kLinesIn400LineModes;
    return kDotClock / (kDotsPerLine * lines);
}

int64_t ticksAt(double seconds, double rate) { return std::llround(seconds * rate); }

uint16_t FrameTimeline::begin() {
    int64_t delay = begun_ ? now() - frameStart_ : 0;
    frameStart_ = now();
    begun_ = true;
    // A GIF delay is a 16-bit field, so a frame held longer than 65,535 cs, about 655 s, is cut to
    // that.
    return static_cast<uint16_t>(std::min<int64_t>(delay, 65535));
}

uint16_t FrameTimeline::lastDelay() const {
    // The recording can end less than 2 cs after its last frame began, hence the lower bound.
    return static_cast<uint16_t>(std::clamp<int64_t>(now() - frameStart_, kShortestDelay, 65535));
}
