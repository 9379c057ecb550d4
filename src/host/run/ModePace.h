#pragma once
#include <cstdint>
#include <optional>

// The intro's pace: every read of the keyboard port stands for one refresh of the
// display, 70.086 Hz in modes 03h and 13h (25.175 MHz over 800 × 449 dots) and
// 59.94 Hz in mode 12h (over 800 × 525), unless a fixed rate is asked for (a
// rate of 0, "as fast as it can", keeps the refresh for the times recorded).
double refreshRate(uint8_t mode, std::optional<double> fixedRate);

// True for a pace of 0: the host runs the reads as fast as it can, while the time
// each read stands for stays one refresh of the mode.
inline bool asFastAsItCan(std::optional<double> fixedRate) { return fixedRate && *fixedRate <= 0; }

// Real time → whole ticks of a clock at `rate` Hz, rounded to the nearest, so that
// differences of these counts carry the rounding remainders and never drift.
int64_t ticksAt(double seconds, double rate);
