// The pace of a run: the ticks a second at each speed step, how reduced motion holds
// them down, and the schedule after a late tick.
#include <gtest/gtest.h>

#include <optional>

#include "host/run/LateTick.h"
#include "host/run/ModePace.h"

namespace {

struct PaceCase {
    const char* name;
    std::optional<double> fps;
    bool reducedMotion;
    int steps;  // Ctrl+F12 presses, or Ctrl+F11 if negative
    uint8_t mode;
    double ticks;  // a second, 0 for no wait
    bool flashesMore;
};

TEST(ModePace, SpeedStepsAndReducedMotion) {
    const double text = refreshRate(0x03), planar = refreshRate(0x12);
    const PaceCase cases[] = {
        {"the refresh", std::nullopt, false, 0, 0x13, text, false},
        {"twice it", std::nullopt, false, 1, 0x13, 2 * text, false},
        {"four times", std::nullopt, false, 2, 0x13, 4 * text, true},
        {"thirty-two times at most", std::nullopt, false, 9, 0x12, 32 * planar, true},
        {"a thirty-second at least", std::nullopt, false, -9, 0x12, planar / 32, false},
        {"--fps 0, the speed keys no matter", 0.0, false, 3, 0x13, 0, true},
        {"--fps above twice the refresh", 150.0, false, 0, 0x03, 150, true},
        {"--fps 0", 0.0, false, 0, 0x13, 0, true},
        {"reduced: the first routine as ever", std::nullopt, true, 0, 0x13, text, false},
        {"reduced: the second at 5", std::nullopt, true, 0, 0x12, 5, false},
        {"reduced: twice at most", std::nullopt, true, 5, 0x13, 2 * text, false},
        {"reduced: --fps held to twice", 840.0, true, 0, 0x13, 2 * text, false},
        {"reduced: --fps 0 held to twice", 0.0, true, 0, 0x03, 2 * text, false},
        {"reduced: the second under 5 at a slow --fps", 2.0, true, 0, 0x12, 2, false},
        {"reduced: slower still halves", std::nullopt, true, -1, 0x12, 2.5, false},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ModePace pace(c.fps, c.reducedMotion);
        for (int i = 0; i < c.steps; ++i) pace.faster();
        for (int i = 0; i > c.steps; --i) pace.slower();
        EXPECT_NEAR(pace.ticksPerSecond(c.mode), c.ticks, 1e-9);
        EXPECT_EQ(pace.flashesMore(c.mode), c.flashesMore);
        // A read stands for a tick, or for a refresh when there is no wait.
        EXPECT_NEAR(pace.secondsPerRead(c.mode), c.ticks > 0 ? 1 / c.ticks : 1 / refreshRate(c.mode), 1e-12);
    }
}

// A tick due at 100 with a period of 10: where the schedule goes on from.
TEST(LateTick, KeepsTheScheduleUnlessAWholePeriodBehind) {
    struct {
        const char* name;
        double now, wakeStep, from;
    } cases[] = {
        {"on time", 100, 0, 100},
        {"late, by less than a period", 109.9, 0, 100},
        {"a whole period behind: afresh", 110, 0, 110},
        {"woken a step late by the waiter's means, and less than a period more", 125, 16, 100},
        {"a period beyond the step", 126, 16, 126},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(scheduleFrom(100.0, c.now, 10.0, c.wakeStep), c.from);
    }
}

}  // namespace
