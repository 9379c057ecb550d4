/*
 * Turns a display mode and the run's options into a pace. chosenRate() takes the fixed or the
 * refresh rate, ticksPerSecond() scales it by the speed step and caps it, and flashesMore() judges
 * the result. The speed keys change only the step, never the rate it scales.
 */
#include "host/run/ModePace.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDotClock = 25'175'000.0;
constexpr double kDotsPerLine = 800.0;
constexpr double kLinesIn400LineModes = 449.0;  // text and 13h
constexpr double kLinesIn480LineModes = 525.0;  // 12h
constexpr double kMostReducedRate12h = 5.0;     // a pixel changes once a read at most
}  // namespace

double refreshRate(uint8_t mode) {
    double lines = mode == 0x12 ? kLinesIn480LineModes : kLinesIn400LineModes;
    return kDotClock / (kDotsPerLine * lines);
}

double ModePace::mostRate(uint8_t mode) const {
    if (!reducedMotion_) return HUGE_VAL;
    return mode == 0x12 ? kMostReducedRate12h : 2 * refreshRate(mode);
}

double ModePace::chosenRate(uint8_t mode) const {
    double rate = fixedRate_ && !asFastAsItCan() ? *fixedRate_ : refreshRate(mode);
    return std::min(rate, mostRate(mode));
}

double ModePace::secondsPerRead(uint8_t mode) const {
    // ticksPerSecond() gives 0 here, whose inverse would be no finite time.
    if (asFastAsItCan() && !reducedMotion_) return 1 / refreshRate(mode);
    return 1 / ticksPerSecond(mode);
}

double ModePace::ticksPerSecond(uint8_t mode) const {
    if (asFastAsItCan()) return reducedMotion_ ? mostRate(mode) : 0;
    // Capped again after the step: with reduced motion in mode 12h, 5 doubled to 10 comes back to
    // 5, and one step down gives 2.5.
    return std::min(std::ldexp(chosenRate(mode), speedStep_), mostRate(mode));
}

void ModePace::slower() { speedStep_ = std::max(-kMaxStep, speedStep_ - 1); }

void ModePace::faster() { speedStep_ = std::min(reducedMotion_ ? 1 : kMaxStep, speedStep_ + 1); }

bool ModePace::flashesMore(uint8_t mode) const {
    double ticks = ticksPerSecond(mode);
    return ticks <= 0 || ticks > 2 * refreshRate(mode) * (1 + 1e-9);
}

int64_t ticksAt(double seconds, double rate) { return std::llround(seconds * rate); }
