#pragma once
#include <chrono>
#include <cstdint>
#include <string>

// How steadily the ticks came: the intervals between them against the period asked
// for. Intervals across a change of period are left out.
class PaceStats {
public:
    using Clock = std::chrono::steady_clock;

    void record(Clock::time_point tick, double periodSeconds);
    // One line: ticks, mean interval, its standard deviation and the worst deviation.
    std::string report() const;

private:
    bool started_ = false;
    Clock::time_point lastTick_;
    double lastPeriod_ = 0;
    uint64_t count_ = 0;
    double sum_ = 0;         // of intervals − period, in seconds
    double sumSquares_ = 0;  // of the same
    double worst_ = 0;       // largest |interval − period|
};
