/*
 * Derives each mode's refresh from the dot clock and the dots in a frame, then applies the fixed
 * rate and the speed step, a power of two.
 */
#include "host/run/ModePace.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDotClock = 25'175'000.0;
constexpr double kDotsPerLine = 800.0;
constexpr double kLinesIn400LineModes = 449.0;  // text and 13h
constexpr double kLinesIn480LineModes = 525.0;  // 12h
}  // namespace

double refreshRate(uint8_t mode) {
    double lines = mode == 0x12 ? kLinesIn480LineModes : kLinesIn400LineModes;
    return kDotClock / (kDotsPerLine * lines);
}

double ModePace::chosenRate(uint8_t mode) const {
    return fixedRate_ && !asFastAsItCan() ? *fixedRate_ : refreshRate(mode);
}

double ModePace::secondsPerRead(uint8_t mode) const {
    // A rate of 0 has no reciprocal, so the read lasts one refresh here.
    if (asFastAsItCan()) return 1 / refreshRate(mode);
    // ldexp multiplies by 2 to the speed step: at -1, 70 Hz becomes 35 Hz.
    return 1 / std::ldexp(chosenRate(mode), speedStep_);
}

double ModePace::ticksPerSecond(uint8_t mode) const {
    return asFastAsItCan() ? 0 : std::ldexp(chosenRate(mode), speedStep_);
}

void ModePace::slower() { speedStep_ = std::max(-kMaxStep, speedStep_ - 1); }

void ModePace::faster() { speedStep_ = std::min(kMaxStep, speedStep_ + 1); }

int64_t ticksAt(double seconds, double rate) { return std::llround(seconds * rate); }
