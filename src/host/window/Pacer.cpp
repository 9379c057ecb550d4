/*
 * Holds the caller until one period after the previous tick, first in idle, then asleep, and
 * records the tick in stats_.
 */
#include "host/window/Pacer.h"

#include <thread>

#include "host/run/LateTick.h"

void Pacer::waitForTick(uint8_t mode, const Idle& idle) {
    for (;;) {
        double ticksPerSecond = pace_.ticksPerSecond(mode);
        Clock::time_point now = Clock::now();
        if (ticksPerSecond <= 0 || !started_) {
            started_ = true;
            lastTick_ = now;
            stats_.record(now, 0);
            return;
        }
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / ticksPerSecond));
        // At 50 ticks a second and 2 ms of slack, idle runs until 18 ms after the last tick and
        // the sleep covers the rest.
        Clock::time_point deadline = lastTick_ + period;
        if (!idle || now >= deadline - eventSlack_) return sleepToTick(now, deadline, period, ticksPerSecond);
        idle(deadline - eventSlack_);  // the rate may change meanwhile: look again
    }
}

void Pacer::sleepToTick(Clock::time_point now, Clock::time_point deadline, Clock::duration period,
                        double ticksPerSecond) {
    if (now < deadline) {
        std::this_thread::sleep_until(deadline);
        // The deadline, not the wake-up time, so that small delays do not add up.
        lastTick_ = deadline;
    } else {
        lastTick_ = scheduleFrom(deadline, now, period);
    }
    stats_.record(Clock::now(), 1 / ticksPerSecond);
}
