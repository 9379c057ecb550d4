// The vector rows of the first routine against the portable definition: the wave
// lane by lane, the measures over the whole range of A and of B, and whole frames.
#include <gtest/gtest.h>

// waveAt takes and gives vectors by value; this file is built for one target only.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <algorithm>
#include <string>
#include <vector>

#include "semifractal/MeasureLanes.h"
#include "semifractal/MeasureToColour.h"
#include "semifractal/OrbitMeasure.h"
#include "semifractal/OrbitRowVector.h"
#include "semifractal/SemiFractalFrame.h"
#include "semifractal/WaveLanes.h"
#include "semifractal/WaveTable.h"

namespace {

struct BuiltTable {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(69632);
    WaveTable table = buildWaveTable(WorkBuffer{FarMemory(bytes.data())});
};

const BuiltTable& builtTable() {
    static const BuiltTable built;
    return built;
}

using RowMeasureForm = void (*)(OrbitRow row, uint32_t* measures);

struct Form {
    std::string name;
    RowMeasureForm measure;
};

// Every form of the vector row this processor can run.
std::vector<Form> forms() {
    std::vector<Form> all{{"as picked", measureRowVector}};
#if defined(LITTLEINTRO_X86_ROW_FORMS)
    all.push_back({"SSE2", measureRowSse2});
    if (processorHasAvx2()) all.push_back({"AVX2", measureRowAvx2});
#endif
    return all;
}

struct Painter {
    std::string name;
    RowPainter paint;
};

std::vector<Painter> painters() {
    std::vector<Painter> all{{"as picked", paintRowVector}};
#if defined(LITTLEINTRO_X86_ROW_FORMS)
    all.push_back({"SSE2", paintRowSse2});
    if (processorHasAvx2()) all.push_back({"AVX2", paintRowAvx2});
#endif
    return all;
}

// Compares every form's measures of a row with orbitMeasure, pixel by pixel.
void expectRowMatches(OrbitRow row, const std::vector<Form>& forms) {
    uint32_t expected[OrbitRow::kPixels];
    uint16_t rateB = row.firstRateB;
    for (uint32_t& e : expected) {
        e = orbitMeasure(builtTable().table, row.rateA, rateB, row.start);
        rateB = static_cast<uint16_t>(rateB + OrbitRow::kRateBStep);
    }
    for (const Form& form : forms) {
        uint32_t measures[OrbitRow::kPixels];
        form.measure(row, measures);
        for (uint16_t c = 0; c < OrbitRow::kPixels; ++c) {
            ASSERT_EQ(measures[c], expected[c])
                << form.name << ": A = " << row.rateA
                << ", B = " << static_cast<uint16_t>(row.firstRateB + OrbitRow::kRateBStep * c)
                << ", P = " << row.start;
        }
    }
}

TEST(WaveLanes, EqualTheTableForEveryValue) {
    const WaveTable& table = builtTable().table;
    for (uint32_t first = 0; first < 65536; first += kLaneCount) {
        Lanes v;
        for (int i = 0; i < kLaneCount; ++i) v[i] = static_cast<uint16_t>(first + i);
        Lanes wave = waveAt(v);
        for (int i = 0; i < kLaneCount; ++i) {
            ASSERT_EQ(wave[i], table.waveAt(v[i])) << "v = " << v[i];
        }
    }
}

// Every pair of sums the lanes can hold: U and L from 0 to 18·255.
TEST(LaneMeasures, GiveTheMeasureAndItsColourForEverySumTheyHold) {
    constexpr uint16_t kMost = 18 * 255;
    for (uint32_t upper = 0; upper <= kMost; ++upper) {
        for (uint32_t firstLow = 0; firstLow <= kMost; firstLow += kLaneCount) {
            LaneMeasures m;
            for (int i = 0; i < kLaneCount; ++i) {
                m.upperBytes[i] = static_cast<uint16_t>(upper);
                m.sum[i] = static_cast<uint16_t>(256 * upper + firstLow + i);
            }
            uint32_t measures[kLaneCount];
            m.store(measures);
            Lanes colours = m.colours();
            for (int i = 0; i < kLaneCount; ++i) {
                uint32_t measure = 256 * upper + firstLow + i;
                ASSERT_EQ(measures[i], measure);
                ASSERT_EQ(colours[i], measureToColour(measure)) << "S = " << measure << ", U = " << upper;
            }
        }
    }
}

// Each A once, with B and the start spread over their ranges from row to row.
TEST(OrbitRowVector, MeasuresEqualThePortableOnesForEveryRateA) {
    std::vector<Form> all = forms();
    for (uint32_t a = 0; a < 65536; ++a) {
        expectRowMatches({static_cast<uint16_t>(a), static_cast<uint16_t>(a * 40503), static_cast<uint16_t>(a * 7919)},
                         all);
    }
}

// Rows starting at r + 9600·k for r < 120 and k < 7 reach every B; for rates A and
// starts at the ends of their ranges, at the wave's top and where v stays 0.
TEST(OrbitRowVector, MeasuresEqualThePortableOnesForEveryRateB) {
    std::vector<Form> all = forms();
    for (uint16_t a : {0, 1, 32768, 57066, 62976, 65535}) {
        for (uint16_t start : {0, 1, 32700, 35000, 65535}) {
            for (uint32_t k = 0; k < 7; ++k) {
                for (uint32_t r = 0; r < OrbitRow::kRateBStep; ++r) {
                    expectRowMatches({a, static_cast<uint16_t>(r + 9600 * k), start}, all);
                }
            }
        }
    }
}

// Twelve frames, a whole picture, for each start value: the first, 0 (v stays 0),
// 65535 (v falls to 0 at once), the wave's top, a start whose first wave is held
// at 65535, and the frames around the wrap of P.
TEST(OrbitRowVector, WholePicturesEqualThePortableOnes) {
    const WaveTable& table = builtTable().table;
    std::vector<uint8_t> expected(64000), actual(64000);
    std::vector<Painter> all = painters();
    for (uint16_t start : {35000, 0, 65535, 32767, 32768, 32700, 65512, 65535 - 22, 10, 33}) {
        InterlaceReader offset;
        for (int frame = 0; frame < 12; ++frame) {
            drawSemiFractalFrame(IndexedFrame(FarMemory(expected.data())), table, offset, start, paintRowPortable);
            offset.next();
        }
        for (const Painter& painter : all) {
            std::fill(actual.begin(), actual.end(), 0);
            for (int frame = 0; frame < 12; ++frame) {
                drawSemiFractalFrame(IndexedFrame(FarMemory(actual.data())), table, offset, start, painter.paint);
                offset.next();
            }
            ASSERT_EQ(actual, expected) << painter.name << ", P = " << start;
        }
    }
}

}  // namespace
