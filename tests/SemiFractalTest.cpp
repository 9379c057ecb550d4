/*
 * Pins the semi-fractal's arithmetic to fixed numbers, stage by stage. A wave table is built in a
 * buffer, orbitMeasure runs an orbit through that table from two rates and a start, and
 * measureToColour turns the sum into a colour number. The palette and the order in which the
 * interlace visits pixels are checked on their own, without the table.
 */
#include <gtest/gtest.h>

#include <vector>

#include "semifractal/InterlaceScript.h"
#include "semifractal/MeasureToColour.h"
#include "semifractal/OrbitMeasure.h"
#include "semifractal/SemiFractalPalette.h"
#include "semifractal/WaveTable.h"

namespace {

// A wave table in a plain work buffer, as the first routine builds it.
struct BuiltTable {
    // Must stay declared before `table`: members are initialised in order, and the table is built
    // through this buffer's pointer. It is 4096 bytes longer than the 64 KiB table, and the 0xCC
    // filling makes a write past the table's end visible.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(69632, 0xCC);
    WaveTable table = buildWaveTable(WorkBuffer{FarMemory(bytes.data())});
};

TEST(WaveTable, HoldsTheRoundedRisingHalf) {
    BuiltTable built;
    struct Case {
        uint16_t index;
        uint16_t entry;
    };
    for (Case c : {Case{0, 0}, {1, 4}, {8192, 28672}, {16384, 49152}, {32611, 65534}, {32612, 65535}, {32767, 65535}}) {
        EXPECT_EQ(built.table.entry(c.index), c.entry) << "T[" << c.index << "]";
    }
    // Counts the entries that reach the top value. The expected 156 is the run from 32612 to
    // 32767: 32767 − 32612 + 1.
    int held = 0;
    for (uint32_t i = 0; i < WaveTable::kEntries; ++i) held += built.table.entry(static_cast<uint16_t>(i)) == 65535;
    EXPECT_EQ(held, 156);
    // The table fills exactly the first 64 KiB of the buffer.
    EXPECT_EQ(built.bytes[65536], 0xCC);
}

TEST(WaveTable, WaveIsMirroredAbout32767Point5) {
    BuiltTable built;
    // The counter is wider than the 16-bit argument because a uint16_t would wrap to 0 before
    // reaching 65536 and the loop would not end. ASSERT stops at the first mismatch instead of
    // reporting thousands.
    for (uint32_t v = 0; v < 65536; ++v) {
        ASSERT_EQ(built.table.waveAt(static_cast<uint16_t>(v)), built.table.waveAt(static_cast<uint16_t>(65535 - v)));
    }
    // 32768 mirrors 32767, where the table holds 65535, and 65535 mirrors 0, where it holds 0.
    EXPECT_EQ(built.table.waveAt(32768), 65535);
    EXPECT_EQ(built.table.waveAt(65535), 0);
}

TEST(OrbitMeasure, KnownOrbits) {
    BuiltTable built;
    // The first pixel of the first frame.
    EXPECT_EQ(orbitMeasure(built.table, 57066, 45815, 35000), 368882u);
    EXPECT_EQ(measureToColour(368882), 135);
    // v stays 0 from a start of 0, whatever the rates.
    for (uint16_t rate : {0, 1, 45815, 65535}) EXPECT_EQ(orbitMeasure(built.table, rate, 65535 - rate, 0), 0u);
}

TEST(OrbitMeasure, ByHand) {
    BuiltTable built;
    // A = 65535 from P = 16384: T = 49152, v′ = 49151, |Δ| = 32767. Then B = 0 drops v
    // to 0 (|Δ| = 49151), where it stays for the remaining 16 steps.
    EXPECT_EQ(orbitMeasure(built.table, 65535, 0, 16384), 32767u + 49151u);
}

TEST(MeasureToColour, Thresholds) {
    struct Case {
        uint32_t measure;
        uint8_t colour;
    };
    // The rows fit q = (S − 4706) / 16 and then q / 168, both rounded down: 7393 gives q = 167 and
    // colour 0, 7394 gives 168 and colour 1, and 100000 gives 5955 and colour 35. At 700000 the
    // second quotient is 258, yet the colour is 3, so the row also pins how large quotients come
    // round again.
    for (Case c : {Case{0, 0},
                   {4706, 0},
                   {7393, 0},
                   {7394, 1},
                   {100000, 35},
                   {700000, 3},
                   // q wraps past 65535 at S = 4706 + 16·65536
                   {4706 + 16 * 65536, 0}}) {
        EXPECT_EQ(measureToColour(c.measure), c.colour) << "S = " << c.measure;
    }
}

TEST(Palette, TellingRowsAndReduction) {
    struct Row {
        int entry;
        uint8_t r, g, b;
    };
    for (Row row : {Row{0, 0, 0, 0},
                    {1, 254, 247, 211},
                    {33, 195, 236, 253},
                    {64, 84, 151, 237},
                    {104, 0, 29, 148},
                    {128, 26, 0, 83},
                    {180, 201, 101, 0},
                    {212, 254, 205, 24},
                    {255, 166, 250, 125}}) {
        const uint8_t* rgb = kSemiFractalPalette + 3 * row.entry;
        EXPECT_EQ(rgb[0], row.r) << "entry " << row.entry;
        EXPECT_EQ(rgb[1], row.g) << "entry " << row.entry;
        EXPECT_EQ(rgb[2], row.b) << "entry " << row.entry;
    }
}

TEST(InterlaceScript, CyclesThroughTwelveOffsetsCoveringTheLattice) {
    InterlaceReader reader;
    const uint16_t expected[12][2] = {{0, 0}, {2, 1}, {0, 2}, {1, 0}, {3, 1}, {1, 2},
                                      {2, 0}, {3, 2}, {1, 1}, {3, 0}, {2, 2}, {0, 1}};
    // The second cycle shows that the twelfth next() leads back to the first offset. The first
    // offset is expected before next() has been called at all.
    for (int cycle = 0; cycle < 2; ++cycle) {
        // Twelve steps over 4 × 3 cells: if each cell is seen, none was visited twice.
        bool seen[4][3] = {};
        for (const auto& offset : expected) {
            EXPECT_EQ(reader.dx, offset[0]);
            EXPECT_EQ(reader.dy, offset[1]);
            seen[reader.dx][reader.dy] = true;
            reader.next();
        }
        for (auto& column : seen)
            for (bool s : column) EXPECT_TRUE(s);
    }
}

}  // namespace
