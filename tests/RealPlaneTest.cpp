/*
 * Holds the integer arithmetic of a plotted orbit to exact values, in numbers scaled by 2^24. A
 * fixed-point root takes orbitStep from one point to the next, plotPoint turns a point into one
 * bit of the bitmap, and stepParameter moves a parameter between its limits. The last tests seed
 * three such parameters from a fixed clock. What one step from 00:00 gives there is also the input
 * of an orbitStep check, so a change of seed or step touches both.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "realplane/DriftingParameter.h"
#include "realplane/FixedSqrt.h"
#include "realplane/OrbitBitmap.h"
#include "realplane/RealPlaneLoop.h"
#include "realplane/SqrtGuessTable.h"

namespace {

// Drops what is left below 2^-24. v must lie from -128 to just under 128, as casting a double that
// does not fit is undefined.
constexpr Fixed824 units(double v) { return static_cast<Fixed824>(v * kFixedOne); }

// The root is that of n·2^24, so 0.25 (4194304) gives 0.5 (8388608). Some expected values are one
// above the exact root, as 16777217 for 1.0, and an orbitStep check below counts on that last
// digit.
TEST(FixedSqrt, KnownRoots) {
    struct Case {
        uint32_t n;
        uint32_t root;
    };
    for (Case c : {Case{0, 0},
                   {1, 4096},
                   {1u << 24, 16777217},
                   {4u << 24, 33554433},
                   {9u << 24, 50331648},
                   {4194304, 8388608},
                   {0x7FFFFFFF, 189812531},
                   // 2^31 has its own estimate and still gets the right root, ⌊√2^55⌋.
                   {0x80000000, 189812531}}) {
        EXPECT_EQ(fixedSqrt(c.n), c.root) << "n = " << c.n;
    }
}

TEST(SqrtGuessTable, EntriesSitAtTheMiddleOfTheirRange) {
    for (int k = 2; k < 31; ++k) {
        // Entry k covers n from 2^k up to 2^(k+1), whose middle is 1.5·2^k; the other 2^24 is the
        // scale.
        double middle = std::sqrt(1.5 * std::ldexp(1.0, k + 24));
        EXPECT_NEAR(kSqrtGuessTable[k], middle, 1.0) << "k = " << k;
    }
    EXPECT_EQ(kSqrtGuessTable[0], 4096u);
    EXPECT_EQ(kSqrtGuessTable[1], 6476u);
}

// The 1024×512 bitmap in a plain buffer, with the screen it would show.
struct Bitmap {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(69632, 0);
    OrbitBitmap bitmap{FarMemory(bytes.data())};

    bool bit(int column, int row) const { return (bytes[128 * row + column / 8] >> (7 - column % 8)) & 1; }
    int bitsSet() const {
        int n = 0;
        for (uint8_t b : bytes) n += __builtin_popcount(b);
        return n;
    }
};

TEST(OrbitBitmap, PlotBounds) {
    struct Case {
        Fixed824 x, y;
        int column, row;  // bitmap position, or -1 for nothing set
    };
    // This is 7.96875, which at 32 pixels a unit lies 255 rows below row 256. Row 511 is thus
    // already refused, while one less rounds down to row 510.
    const Fixed824 top = 0x07F80000;
    for (Case c : {Case{0, 0, 512, 256},                  // screen (320, 224)
                   {units(-10), units(-7), 192, 32},      // screen (0, 0)
                   {units(-10) - 1, units(-7), 191, 32},  // just left of the screen
                   {0, top - 1, 512, 510},                // screen row 478
                   {0, top, -1, -1},
                   {units(16) - 1, 0, 1023, 256},
                   {units(16), 0, -1, -1},
                   {units(-16), 0, -1, -1},
                   {INT32_MIN, 0, -1, -1},
                   {0, INT32_MIN, -1, -1}}) {
        Bitmap b;
        b.bitmap.plotPoint(c.x, c.y);
        if (c.column < 0) {
            EXPECT_EQ(b.bitsSet(), 0) << "x = " << c.x << ", y = " << c.y;
        } else {
            EXPECT_EQ(b.bitsSet(), 1);
            EXPECT_TRUE(b.bit(c.column, c.row)) << "x = " << c.x << ", y = " << c.y;
        }
    }
}

TEST(OrbitBitmap, ClearWindowTouchesOnlyItsRange) {
    Bitmap b;
    std::fill(b.bytes.begin(), b.bytes.end(), 0xFF);
    // The range is 480 rows of 128 bytes, but starts 16 bytes before row 32, the first one on the
    // screen.
    b.bitmap.clearWindow();
    EXPECT_EQ(b.bytes[4079], 0xFF);
    EXPECT_EQ(b.bytes[4080], 0x00);
    EXPECT_EQ(b.bytes[65519], 0x00);
    EXPECT_EQ(b.bytes[65520], 0xFF);
    EXPECT_EQ(std::count(b.bytes.begin(), b.bytes.end(), 0), 61440);
}

TEST(DriftingParameter, StepsAndBounces) {
    auto a = [](Fixed824 value, bool up) {
        return DriftingParameter{value, 73333, 838861, 118279372, 32123, 29137, up};
    };
    struct Case {
        DriftingParameter before;
        Fixed824 value;
        bool movingUp;
    };
    // At a limit the full step of 73333 is not taken: the value turns back from where it stood, by
    // 32123 at the top or 29137 at the bottom. Reaching the upper limit exactly turns it, reaching
    // the lower one does not.
    for (Case c : {Case{a(118279372 - 73333 - 1, true), 118279372 - 1, true},
                   {a(118279372 - 73333, true), 118279372 - 73333 - 32123, false},
                   {a(118279372 - 1, true), 118279372 - 1 - 32123, false},
                   {a(838861 + 73333, false), 838861, false},
                   {a(838861 + 73333 - 1, false), 838861 + 73333 - 1 + 29137, true},
                   // Below zero the difference wraps to a large unsigned value: no bounce.
                   {a(1000, false), 1000 - 73333, false}}) {
        DriftingParameter p = c.before;
        stepParameter(p);
        EXPECT_EQ(p.value, c.value) << "from " << c.before.value;
        EXPECT_EQ(p.movingUp, c.movingUp) << "from " << c.before.value;
    }
}

TEST(OrbitStep, FromTheOrigin) {
    // The root of |b·x − c| = 0.25 is 0.5. The new x is the old y less that root, -0.5, and the
    // new y is a less the old x, 2.0.
    OrbitPoint p = orbitStep({0, 0}, units(2.0), units(0.5), units(0.25));
    EXPECT_EQ(p.x, -8388608);
    EXPECT_EQ(p.y, 33554432);
    // The first point of the first frame for the clock at 00:00.
    p = orbitStep({0, 0}, 33627765, 8365152, 4206649);
    EXPECT_EQ(p.x, -8400944);
    EXPECT_EQ(p.y, 33627765);
}

TEST(OrbitStep, WrapsAndTakesTheMostNegativeDifference) {
    // b·x rounds to 0 and c = 2^31 − ... : R − c = −2^31 exactly gives N = 2^31.
    OrbitPoint p = orbitStep({0, 0}, 0, 0, INT32_MIN);
    EXPECT_EQ(p.x, -189812531);
    // y − r wraps modulo 2^32.
    p = orbitStep({1, INT32_MIN}, 0, 0, units(1));
    EXPECT_EQ(p.x, wrapSub(INT32_MIN, 16777217));
    EXPECT_EQ(p.y, -1);
}

}  // namespace

#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

namespace {

TEST(SeedFromClock, ParametersAndFirstDirections) {
    struct Case {
        uint8_t minutes, seconds;
        uint16_t seed;
    };
    // Each clock byte holds two decimal digits. The seed takes the seconds as its high byte and
    // the minutes as its low one, with the top bit set: 0x59 and 0x59 give 0xD959, 55641.
    for (Case c : {Case{0x00, 0x00, 32768}, {0x12, 0x34, 0x8000 | 0x3412}, {0x59, 0x59, 55641}}) {
        PcMachine machine;
        machine.clock.fixed = CmosClock::Time{c.minutes, c.seconds};
        PcPlatform platform(machine);
        RealPlaneParameters p = seedFromClock(platform);
        EXPECT_EQ(p.a.value, 1024 * c.seed);
        EXPECT_EQ(p.b.value, 256 * c.seed);
        EXPECT_EQ(p.c.value, 128 * c.seed);
        // b heads for its lower limit first, a and c for their upper ones.
        EXPECT_TRUE(p.a.movingUp);
        EXPECT_FALSE(p.b.movingUp);
        EXPECT_TRUE(p.c.movingUp);
    }
}

TEST(SeedFromClock, FirstFrameParameters) {
    PcMachine machine;
    machine.clock.fixed = CmosClock::Time{0, 0};
    PcPlatform platform(machine);
    RealPlaneParameters p = seedFromClock(platform);
    stepParameter(p.a);
    stepParameter(p.b);
    stepParameter(p.c);
    // The seed 32768 makes a 1024·32768 = 33554432, and one step up adds 73333.
    EXPECT_EQ(p.a.value, 33627765);
    EXPECT_EQ(p.b.value, 8365152);
    EXPECT_EQ(p.c.value, 4206649);
}

}  // namespace
