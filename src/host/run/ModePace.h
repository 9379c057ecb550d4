#pragma once
#include <cstdint>
#include <optional>

// The pace of a run, made once from --fps and handed to whoever keeps or records it
// (the window's Pacer, the recordings, the page, the demo's key script).
//
// Every read of the keyboard port stands for one refresh of the display, 70.086 Hz
// in modes 03h and 13h (25.175 MHz over 800 × 449 dots) and 59.94 Hz in mode 12h
// (over 800 × 525), unless a fixed rate is asked for. A rate of 0, "as fast as it
// can", runs the reads with no wait, while each still stands for one refresh, for
// the times recorded. The speed keys halve or double the rate at run time.
//
// Reduced motion (--reduced-motion, or the browser's prefers-reduced-motion) keeps
// every pace at or below twice the mode's refresh, and mode 12h at 5 reads a second
// or fewer: the second routine may light or darken any pixel at each read, so that
// is two and a half flashes a second at most, over any area, with room under three
// for a display's uneven ticks.
class ModePace {
public:
    // `fixedRate` is --fps: none for the refresh of each mode, 0 for no wait.
    explicit ModePace(std::optional<double> fixedRate = std::nullopt, bool reducedMotion = false)
        : fixedRate_(fixedRate), reducedMotion_(reducedMotion) {}

    // Reads a second at the chosen pace, before any speed key: the fixed rate, or the
    // refresh of the mode (at a rate of 0 too).
    double chosenRate(uint8_t mode) const;
    // The time a read stands for: one read at the chosen rate and the speed step
    // (at a rate of 0, one refresh). Always above 0.
    double secondsPerRead(uint8_t mode) const;
    // Ticks a second to wait for, at the speed step; 0 for none (a rate of 0).
    double ticksPerSecond(uint8_t mode) const;

    // Halve or double the rate, between 1/32 and 32 times the chosen one (twice, with
    // reduced motion); nothing at a rate of 0.
    void slower();
    void faster();

    // True above twice the mode's refresh (or as fast as it can), where the routines
    // flash more than the original: the hosts say so.
    bool flashesMore(uint8_t mode) const;

private:
    static constexpr int kMaxStep = 5;

    bool asFastAsItCan() const { return fixedRate_ && *fixedRate_ <= 0; }
    // The most reads a second in this mode: reduced motion's limit, or none.
    double mostRate(uint8_t mode) const;

    std::optional<double> fixedRate_;
    bool reducedMotion_ = false;
    int speedStep_ = 0;
};

// One refresh of the display in this mode, in Hz.
double refreshRate(uint8_t mode);

// Real time → whole ticks of a clock at `rate` Hz, rounded to the nearest, so that
// differences of these counts carry the rounding remainders and never drift.
int64_t ticksAt(double seconds, double rate);
