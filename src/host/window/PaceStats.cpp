/*
 * Keeps running sums of each interval's deviation from its period, so that the report needs no
 * stored samples.
 */
#include "host/window/PaceStats.h"

#include <cmath>
#include <cstdio>

void PaceStats::record(Clock::time_point tick, double periodSeconds) {
    // Both ends need the same period: of three calls with 0, p, p, only the last counts an
    // interval.
    if (started_ && periodSeconds == lastPeriod_ && periodSeconds > 0) {
        double deviation = std::chrono::duration<double>(tick - lastTick_).count() - periodSeconds;
        ++count_;
        sum_ += deviation;
        sumSquares_ += deviation * deviation;
        worst_ = std::max(worst_, std::abs(deviation));
    }
    started_ = true;
    lastTick_ = tick;
    lastPeriod_ = periodSeconds;
}

std::string PaceStats::report() const {
    if (count_ == 0) return "pace: no paced ticks";
    double mean = sum_ / count_;
    // Mean square less squared mean; rounding can take it just below zero, where sqrt gives NaN.
    double deviation = std::sqrt(std::max(0.0, sumSquares_ / count_ - mean * mean));
    char line[160];
    std::snprintf(line, sizeof line,
                  "pace: %llu intervals, mean %+.3f ms off the period, jitter (sd) %.3f ms, worst %.3f ms",
                  static_cast<unsigned long long>(count_), mean * 1e3, deviation * 1e3, worst_ * 1e3);
    return line;
}
