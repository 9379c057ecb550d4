// The vector rows of the first routine against the portable definition: the wave
// lane by lane, the measures over the whole range of A and of B, and whole frames.
#include <gtest/gtest.h>

// waveAt takes and gives vectors by value; this file is built for one target only.
#pragma GCC diagnostic ignored "-Wpsabi"

#include <algorithm>
#include <iterator>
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

// The build's vector forms that this processor runs.
std::vector<RowForm> forms() {
    std::vector<RowForm> all;
    for (const RowForm& form : rowForms()) {
        if (form.available()) all.push_back(form);
    }
    return all;
}

// Compares every form's measures of a pair of rows with orbitMeasure, pixel by pixel.
void expectRowsMatch(const RowPair& rows, const std::vector<RowForm>& forms) {
    uint32_t expected[2 * OrbitRow::kPixels];
    for (int k = 0; k < 2; ++k) {
        const OrbitRow& row = rows.row[k];
        for (uint16_t c = 0; c < OrbitRow::kPixels; ++c) {
            uint16_t rateB = static_cast<uint16_t>(row.firstRateB + OrbitRow::kRateBStep * c);
            expected[OrbitRow::kPixels * k + c] = orbitMeasure(builtTable().table, row.rateA, rateB, row.start);
        }
    }
    for (const RowForm& form : forms) {
        uint32_t measures[2 * OrbitRow::kPixels];
        form.measure(rows, measures);
        for (int p = 0; p < 2 * OrbitRow::kPixels; ++p) {
            const OrbitRow& row = rows.row[p / OrbitRow::kPixels];
            ASSERT_EQ(measures[p], expected[p])
                << form.name << ": row " << p / OrbitRow::kPixels << ", A = " << row.rateA
                << ", B = " << static_cast<uint16_t>(row.firstRateB + OrbitRow::kRateBStep * (p % OrbitRow::kPixels))
                << ", P = " << row.start;
        }
    }
}

// The lanes the helpers are checked in: a width that runs on any processor here.
using CheckedLanes = LaneVector<8>;
constexpr int kCheckedLanes = kLanesIn<CheckedLanes>;

TEST(WaveLanes, EqualTheTableForEveryValue) {
    const WaveTable& table = builtTable().table;
    for (uint32_t first = 0; first < 65536; first += kCheckedLanes) {
        CheckedLanes v;
        for (int i = 0; i < kCheckedLanes; ++i) v[i] = static_cast<uint16_t>(first + i);
        CheckedLanes wave = waveAt(v);
        for (int i = 0; i < kCheckedLanes; ++i) {
            ASSERT_EQ(wave[i], table.waveAt(v[i])) << "v = " << v[i];
        }
    }
}

// Every pair of sums of falls the lanes hold (U and L from 0 to 9·255, nine additions),
// each with last values and starts that move through all their residues modulo 16
// and over their whole range; measures below 0 cannot arise, as S ≥ |v₁₈ − P|.
TEST(LaneMeasures, GiveTheMeasureAndItsColourForEverySumTheyHold) {
    constexpr uint32_t kMost = 9 * 255;
    for (uint32_t upper = 0; upper <= kMost; ++upper) {
        for (uint32_t firstLow = 0; firstLow <= kMost; firstLow += kCheckedLanes) {
            CheckedLanes lows{}, last{}, start{};
            for (int i = 0; i < kCheckedLanes; ++i) {
                lows[i] = static_cast<uint16_t>(firstLow + i);
                last[i] = static_cast<uint16_t>((upper * 40503 + firstLow * 7 + i * 9973) >> 3);
                start[i] = static_cast<uint16_t>((upper * 2654435761u + firstLow * 31 + i * 11) >> 11);
            }
            LaneMeasures<CheckedLanes> m{{splat<CheckedLanes>(static_cast<uint16_t>(256 * upper)) + lows,
                                          splat<CheckedLanes>(static_cast<uint16_t>(upper))},
                                         last,
                                         start};
            uint32_t measures[kCheckedLanes];
            m.store(measures);
            CheckedLanes colours = m.colours();
            for (int i = 0; i < kCheckedLanes; ++i) {
                int64_t measure = 2 * (256 * int64_t{upper} + firstLow + i) + last[i] - start[i];
                if (measure < 0) continue;
                ASSERT_EQ(measures[i], measure);
                ASSERT_EQ(colours[i], measureToColour(static_cast<uint32_t>(measure)))
                    << "S = " << measure << ", U = " << upper << ", P = " << start[i];
            }
        }
    }
}

OrbitRow spreadRow(uint32_t a) {
    return {static_cast<uint16_t>(a), static_cast<uint16_t>(a * 40503), static_cast<uint16_t>(a * 7919)};
}

// Each A once, with B and the start spread over their ranges from row to row, the
// two rows of a pair apart in all three.
TEST(OrbitRowVector, MeasuresEqualThePortableOnesForEveryRateA) {
    std::vector<RowForm> all = forms();
    for (uint32_t a = 0; a < 65536; a += 2) expectRowsMatch({{0, 0}, {spreadRow(a), spreadRow(a + 1)}}, all);
}

// Rows starting at r + 9600·k for r < 120 and k < 7 reach every B, in the first row
// of a pair and in the second; for rates A and starts at the ends of their ranges,
// at the wave's top and where v stays 0. The other row of the pair has the next
// rate A and start of the list, and B half a row on.
TEST(OrbitRowVector, MeasuresEqualThePortableOnesForEveryRateB) {
    std::vector<RowForm> all = forms();
    const uint16_t rates[] = {0, 1, 32768, 57066, 62976, 65535};
    const uint16_t starts[] = {0, 1, 32700, 35000, 65535};
    for (size_t i = 0; i < std::size(rates); ++i) {
        for (size_t j = 0; j < std::size(starts); ++j) {
            uint16_t otherA = rates[(i + 1) % std::size(rates)];
            uint16_t otherStart = starts[(j + 1) % std::size(starts)];
            for (uint32_t k = 0; k < 7; ++k) {
                for (uint32_t r = 0; r < OrbitRow::kRateBStep; ++r) {
                    OrbitRow row{rates[i], static_cast<uint16_t>(r + 9600 * k), starts[j]};
                    OrbitRow other{otherA, static_cast<uint16_t>(row.firstRateB + 4800), otherStart};
                    expectRowsMatch({{0, 0}, {row, other}}, all);
                    expectRowsMatch({{0, 0}, {other, row}}, all);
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
    std::vector<RowForm> all = forms();
    all.push_back({"as the build paints", nullptr, paintRows, onEveryProcessor});
    for (uint16_t start : {35000, 0, 65535, 32767, 32768, 32700, 65512, 65535 - 22, 10, 33}) {
        InterlaceReader offset;
        for (int frame = 0; frame < 12; ++frame) {
            drawSemiFractalFrame(IndexedFrame(FarMemory(expected.data())), table, offset, start, paintRowsPortable);
            offset.next();
        }
        for (const RowForm& painter : all) {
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
