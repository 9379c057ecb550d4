#pragma once
#include <chrono>
#include <cstdint>
#include <functional>

#include "host/run/ModePace.h"
#include "host/window/PaceStats.h"

// Keeps the intro at the pace of a real PC. The intro never waits, so the window
// waits for it at each read of the keyboard port: one read, one tick, as long as
// the run's ModePace says (one refresh of the current mode by default, a fixed
// rate, or no wait at all); the speed keys change that pace at run time.
//
// Between ticks the thread waits for events (the caller's `idle`, which handles
// what comes at once), up to a couple of milliseconds before the deadline, then
// sleeps to the deadline itself (on Linux clock_nanosleep, precise to tens of
// microseconds); a caller whose wait is that precise waits to the deadline, and
// the tick costs one wake-up. It never spins: a close or a key is seen within milliseconds at
// any pace, and a speed key takes effect in the tick under way. A late tick keeps the schedule;
// one that is a whole period or more behind starts it afresh, so that a stall is not
// followed by a burst (run/LateTick.h, the rule the page keeps too).
class Pacer {
public:
    using Clock = std::chrono::steady_clock;

    // How long before a deadline the wait for events hands over to the precise
    // sleep: none when the caller's wait meets the deadline itself.
    static constexpr std::chrono::milliseconds kEventSlack{2};

    // `pace` must outlive the pacer.
    explicit Pacer(const ModePace& pace, Clock::duration eventSlack = kEventSlack)
        : pace_(pace), eventSlack_(eventSlack) {}

    // Waits until the next tick is due. `idle(until)` waits for events no later than
    // `until`, handling any that come; it may throw to end the run.
    using Idle = std::function<void(Clock::time_point until)>;
    void waitForTick(uint8_t mode, const Idle& idle = {});

    const PaceStats& stats() const { return stats_; }

private:
    void sleepToTick(Clock::time_point now, Clock::time_point deadline, Clock::duration period, double ticksPerSecond);

    const ModePace& pace_;
    Clock::duration eventSlack_;
    bool started_ = false;
    Clock::time_point lastTick_;
    PaceStats stats_;
};
