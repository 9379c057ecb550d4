/*
 * Runs the whole intro on an emulated machine whose keyboard port follows a script, and checks
 * which phase it is in, what it draws and how it ends. A script maps the number of a keyboard read
 * to the byte the port holds from that read on, so read numbers serve as the clock: the waits poll
 * the port, and both routines read it at the end of a frame. Keys, the read limit and the reads to
 * dump must be set before run(); the recorded modes, dumps and machine state are looked at
 * afterwards. run() gives 0 when the intro ends by itself and 3 when the read limit stops it.
 */
#include <gtest/gtest.h>

#include "ScriptedMachine.h"
#include "semifractal/MeasureToColour.h"
#include "semifractal/OrbitMeasure.h"
#include "semifractal/WaveTable.h"

namespace {

// SPACE pressed at read 5 and let go at 6: the first routine's frame k ends at read 6 + k.
const std::map<uint64_t, uint8_t> kPastTitle = {{5, 0x39}, {6, 0xB9}};

// insert() leaves an entry that is already there, so if both maps name the same read, the byte in
// `keys` wins. The maps are taken by value, which keeps the shared kPastTitle as it is.
std::map<uint64_t, uint8_t> with(std::map<uint64_t, uint8_t> keys, std::map<uint64_t, uint8_t> more) {
    keys.insert(more.begin(), more.end());
    return keys;
}

TEST(ProgramFlow, RunsThroughAllThreePhasesAndEnds) {
    ScriptedMachine run;
    // ESC goes down at read 20 and is let go at 25, which starts the second routine. Its frame k
    // then ends at read 25 + k, so the ESC at 125 ends the program after frame 100.
    run.keys = with(kPastTitle, {{20, 0x01}, {25, 0x81}, {125, 0x01}});
    EXPECT_EQ(run.run(), 0);
    EXPECT_EQ(run.machine.keyboardReads, 125u);
    EXPECT_EQ(run.modeAtRead[6], 0x03);
    // The release is read at 6 and the mode set after it, so 13h is first seen at read 7. Reads 25
    // and 26 show the same one-read step into mode 12h.
    EXPECT_EQ(run.modeAtRead[7], 0x13);
    EXPECT_EQ(run.modeAtRead[25], 0x13);
    EXPECT_EQ(run.modeAtRead[26], 0x12);
    EXPECT_TRUE(run.machine.terminated);
    EXPECT_TRUE(run.machine.memory.freed);
    EXPECT_EQ(run.machine.vga.mode, 0x03);
}

// Which phase each key script leaves the intro in, read by read.
TEST(ProgramFlow, KeyWaits) {
    struct Case {
        const char* what;
        std::map<uint64_t, uint8_t> keys;
        uint64_t read;
        uint8_t mode;
    };
    // Where the phase moves on, the read checked is the one right after the byte that causes it.
    // With ESC already in the port, 0x01 at read 6 ends the SPACE hold and is still there at read
    // 7, the first routine's first poll; 0x81 at 8 then brings mode 12h by read 9.
    const Case cases[] = {
        {"SPACE held keeps the title", {{5, 0x39}}, 300, 0x03},
        {"letting SPACE go leaves it", {{5, 0x39}, {200, 0xB9}}, 201, 0x13},
        {"another key's code also ends the hold", {{5, 0x39}, {200, 0x1E}}, 201, 0x13},
        {"a press and release unseen keeps the title", {{5, 0xB9}}, 300, 0x03},
        {"other keys do nothing on the title", {{5, 0x1E}, {6, 0x9E}, {7, 0x01}}, 300, 0x03},
        {"ESC held after the first routine waits", with(kPastTitle, {{10, 0x01}}), 300, 0x13},
        {"letting ESC go starts the second routine", with(kPastTitle, {{10, 0x01}, {60, 0x81}}), 61, 0x12},
        {"or another key's code", with(kPastTitle, {{10, 0x01}, {60, 0x39}}), 61, 0x12},
        {"ESC already in the port at the first poll", {{5, 0x39}, {6, 0x01}, {8, 0x81}}, 9, 0x12},
        {"other keys do nothing in the first routine", with(kPastTitle, {{10, 0x1E}, {11, 0x9E}, {12, 0x81}}), 300,
         0x13},
    };
    for (const Case& c : cases) {
        ScriptedMachine run;
        run.keys = c.keys;
        run.reads = c.read;
        // A result of 3 shows that the intro was still running at the limit, so the mode below is
        // that of a live phase and not of the exit.
        EXPECT_EQ(run.run(), 3) << c.what;
        EXPECT_EQ(run.modeAtRead[c.read], c.mode) << c.what;
    }
}

TEST(ProgramFlow, SecondRoutineEndsOnlyOnEscAtTheEndOfAFrame) {
    const auto intoSecond = with(kPastTitle, {{10, 0x01}, {11, 0x81}});  // its frame k ends at read 11 + k
    struct Case {
        const char* what;
        std::map<uint64_t, uint8_t> keys;
        bool ends;
    };
    // The port holds 0x81 from read 11 on, so in the second row the press code is never there at a
    // read, and the routine has nothing to react to.
    const Case cases[] = {
        {"ESC held ends it", with(intoSecond, {{20, 0x01}}), true},
        {"ESC pressed and let go within a frame is not seen", with(intoSecond, {{20, 0x81}}), false},
        {"other keys do nothing", with(intoSecond, {{20, 0x1E}, {21, 0x39}, {22, 0x9E}}), false},
    };
    for (const Case& c : cases) {
        ScriptedMachine run;
        run.keys = c.keys;
        run.reads = 100;
        EXPECT_EQ(run.run(), c.ends ? 0 : 3) << c.what;
        // With a limit of 100 it is read 101 that stops the run, while the ESC at read 20 ends it
        // there with no further read.
        EXPECT_EQ(run.machine.keyboardReads, c.ends ? 20u : 101u) << c.what;
    }
}

TEST(ProgramFlow, RefusedMemoryEndsInTextModeWithoutTheTitle) {
    for (bool refuseResize : {true, false}) {
        ScriptedMachine run;
        run.machine.memory.refuseResize = refuseResize;
        // Exactly one of the two requests is refused in each pass, so both ways out are taken.
        run.machine.memory.refuseAllocation = !refuseResize;
        std::vector<uint8_t> screenBefore = run.machine.vga.dump();
        EXPECT_EQ(run.run(), 0);
        EXPECT_TRUE(run.machine.terminated);
        EXPECT_EQ(run.machine.keyboardReads, 0u);
        EXPECT_EQ(run.machine.vga.mode, 0x03);
        EXPECT_FALSE(run.machine.memory.allocated);
        // The resize comes before the allocation: it has succeeded when the allocation is the one
        // refused, and no allocation is made when the resize fails.
        EXPECT_EQ(run.machine.memory.resized, !refuseResize);
        // Mode 03h was set again on the way out: the screen is cleared, not painted.
        EXPECT_NE(run.machine.vga.dump(), screenBefore);
        EXPECT_EQ(run.machine.vga.text[0], ' ');
        EXPECT_EQ(run.machine.vga.text[1], 0x07);
    }
}

// The colour the first routine gives pixel (x, y) for start value p.
uint8_t expectedColour(const WaveTable& table, int x, int y, uint16_t p) {
    // The casts lose nothing within the picture: at y = 197 the first value is 62976, at x = 319
    // the second is 55385, both under 65536.
    return measureToColour(
        orbitMeasure(table, static_cast<uint16_t>(57066 + 30 * y), static_cast<uint16_t>(45815 + 30 * x), p));
}

TEST(SemiFractalLoop, FirstTwoFramesDrawTheirLatticeExactly) {
    ScriptedMachine run;
    run.keys = kPastTitle;
    run.reads = 8;
    run.dumpReads = {7, 8};
    EXPECT_EQ(run.run(), 3);
    std::vector<uint8_t> tableBytes(65536);
    WaveTable table = buildWaveTable(WorkBuffer{FarMemory(tableBytes.data())});
    std::vector<uint8_t> expected(64000, 0);
    struct Frame {
        uint64_t read;
        int dx, dy;
        uint16_t p;
    };
    // A frame draws every fourth column and every third row from its own offset, and p rises by 23
    // between these two. `expected` is not cleared in between, because the second frame's points
    // are added to the first's. Rows 198 and 199 stay 0.
    for (Frame f : {Frame{7, 0, 0, 35000}, {8, 2, 1, 35023}}) {
        for (int y = f.dy; y < 198; y += 3) {
            for (int x = f.dx; x < 320; x += 4) expected[320 * y + x] = expectedColour(table, x, y, f.p);
        }
        ASSERT_EQ(run.dumps[f.read], expected) << "after the frame that ends at read " << f.read;
    }
}

TEST(SemiFractalLoop, PaletteIsLoadedReducedToSixBits) {
    ScriptedMachine run;
    run.keys = kPastTitle;
    run.reads = 7;
    run.run();
    const auto& dac = run.machine.vga.dac;
    struct Entry {
        int index;
        uint8_t r, g, b;
    };
    // 8-bit (254, 247, 211) → (63, 62, 53): c/4 rounded half up, held at 63.
    for (Entry e : {Entry{0, 0, 0, 0}, {1, 63, 62, 53}, {104, 0, 7, 37}, {255, 42, 63, 31}}) {
        // A DAC register takes three bytes, red, green, blue, so register 104 starts at byte 312.
        EXPECT_EQ(dac[3 * e.index], e.r) << e.index;
        EXPECT_EQ(dac[3 * e.index + 1], e.g) << e.index;
        EXPECT_EQ(dac[3 * e.index + 2], e.b) << e.index;
    }
}

// Frozen for twelve frames, the whole picture is drawn for one start value, so a
// dump equals the one twelve frames later; flowing, it does not.
TEST(SemiFractalLoop, SpaceFreezesAndThaws) {
    struct Case {
        const char* what;
        std::map<uint64_t, uint8_t> keys;
        uint64_t read;
        bool frozen;
    };
    // The frozen rows leave at least twelve frames between the key and the first dump: frozen at
    // read 10 and dumped at 30, each of the 4 × 3 lattice offsets has been redrawn with the held
    // value. An earlier dump would still hold points of older values.
    const Case cases[] = {
        {"flowing", kPastTitle, 30, false},
        {"SPACE held flips the freeze once", with(kPastTitle, {{10, 0x39}}), 30, true},
        {"SPACE pressed at the very first poll", {{5, 0x39}, {6, 0xB9}, {7, 0x39}}, 30, true},
        {"pressed and let go between polls is not seen", with(kPastTitle, {{10, 0xB9}}), 30, false},
        {"other keys do not freeze", with(kPastTitle, {{10, 0x1E}, {11, 0x9E}}), 30, false},
        {"a second press thaws", with(kPastTitle, {{10, 0x39}, {20, 0xB9}, {25, 0x39}}), 40, false},
    };
    for (const Case& c : cases) {
        ScriptedMachine run;
        run.keys = c.keys;
        run.reads = c.read + 12;
        run.dumpReads = {c.read, c.read + 12};
        run.run();
        EXPECT_EQ(run.dumps[c.read] == run.dumps[c.read + 12], c.frozen) << c.what;
    }
}

TEST(RealPlaneLoop, FirstFrameShowsInYellowPlanes) {
    ScriptedMachine run;
    // A fixed time keeps whatever the intro takes from the clock the same on each run, so the
    // exact pixel checked below can be relied on.
    run.machine.clock.fixed = CmosClock::Time{0, 0};
    run.keys = with(kPastTitle, {{10, 0x01}, {11, 0x81}});
    run.reads = 12;
    run.dumpReads = {12};
    EXPECT_EQ(run.run(), 3);
    const std::vector<uint8_t>& planes = run.dumps[12];
    ASSERT_EQ(planes.size(), 4u * 38400);
    // Plane 0 stays clear; planes 1 to 3 carry the same bits.
    EXPECT_TRUE(std::all_of(planes.begin(), planes.begin() + 38400, [](uint8_t b) { return b == 0; }));
    // Planes lie one after another, 38400 bytes each, so these two lines compare plane 1 with
    // plane 2 and then with plane 3.
    EXPECT_TRUE(std::equal(planes.begin() + 38400, planes.begin() + 76800, planes.begin() + 76800));
    EXPECT_TRUE(std::equal(planes.begin() + 38400, planes.begin() + 76800, planes.begin() + 115200));
    // The first point, (−8400944, 33627765), is screen pixel (303, 288).
    auto pixel = [&](int x, int y) { return (planes[38400 + 80 * y + x / 8] >> (7 - x % 8)) & 1; };
    // In the plane, x = 303 is byte 80 * 288 + 37 = 23077, and 303 % 8 = 7 makes it the lowest
    // bit.
    EXPECT_EQ(pixel(303, 288), 1);
    // Screen row 479 is never set.
    for (int x = 0; x < 640; ++x) ASSERT_EQ(pixel(x, 479), 0);
}

}  // namespace
