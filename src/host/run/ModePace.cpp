#include "host/run/ModePace.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kDotClock = 25'175'000.0;
constexpr double kDotsPerLine = 800.0;
constexpr double kLinesIn400LineModes = 449.0;  // text and 13h
constexpr double kLinesIn480LineModes = 525.0;  // 12h
}  // namespace

double refreshRate(uint8_t mode, std::optional<double> fixedRate) {
    if (fixedRate && !asFastAsItCan(fixedRate)) return *fixedRate;
    double lines = mode == 0x12 ? kLinesIn480LineModes : kLinesIn400LineModes;
    return kDotClock / (kDotsPerLine * lines);
}

int64_t ticksAt(double seconds, double rate) { return std::llround(seconds * rate); }
