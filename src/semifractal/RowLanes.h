#pragma once
// The first routine's rows in vector lanes, which every form of them (RowForms*.cpp)
// instantiates at its width: one pixel to a 16-bit lane, five or ten vectors (of one
// row, or of the two rows of a pair) in flight together, so that the dependent steps
// of one vector overlap with the others'. Written once with the compiler's vector
// extensions, for any width of vector; the compiler turns each operation into the
// target's instructions (SSE2, AVX2, AVX-512, NEON, WebAssembly SIMD). Three things
// keep the steps short: the first step, and the wave of the second, are taken once a
// row; the measure comes from the falls alone (MeasureLanes.h); the wave is computed
// in eight operations where the target has a rounded multiply (WaveLanes.h).
#include <cstdint>

#include "common/IndexedFrame.h"
#include "semifractal/MeasureLanes.h"
#include "semifractal/OrbitRow.h"
#include "semifractal/WaveLanes.h"

// Orbits carry vectors by value; everything here is inlined into the forms' entry points.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

inline constexpr int kPairPixels = 2 * OrbitRow::kPixels;

// Pixel p of a pair of rows (the first row's 80, then the second's): its rate B
// above the row's first, and a mask that is FFFFh in the second row.
struct PairLanes {
    uint16_t rateBStep[kPairPixels];
    uint16_t secondRow[kPairPixels];
};

constexpr PairLanes makePairLanes() {
    PairLanes lanes{};
    for (int p = 0; p < kPairPixels; ++p) {
        lanes.rateBStep[p] = static_cast<uint16_t>(OrbitRow::kRateBStep * (p % OrbitRow::kPixels));
        lanes.secondRow[p] = p < OrbitRow::kPixels ? 0 : 0xFFFF;
    }
    return lanes;
}

inline constexpr PairLanes kPairLanes = makePairLanes();

template <class L>
[[gnu::always_inline]] inline L loadLanes(const uint16_t* values) {
    L lanes;
    __builtin_memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

// The lanes' values where the first of `rows` rows has `inFirst` and the last `inLast`.
template <class L, int rows>
[[gnu::always_inline]] inline L perRow(int vector, L inFirst, L inLast) {
    if constexpr (rows == 1) return inFirst;
    L second = loadLanes<L>(kPairLanes.secondRow + kLanesIn<L> * vector);
    return (inFirst & ~second) | (inLast & second);
}

// One step of an orbit in each lane; returns the fall (v − v′)⁺.
template <class L>
[[gnu::always_inline]] inline L logisticStep(L& v, L wave, L rate) {
    L next = mulHigh(wave, rate);
    L fall = subtractHeld(v, next);
    v = next;
    return fall;
}

// One orbit in each lane.
template <class L>
struct Orbits {
    L v;
    LaneFalls<L> falls;
};

// Two steps of each vector in flight, their steps interleaved. The falls are added two
// at a time: two falls in a row are at most the larger of the values they fall from,
// so their sum still fits a lane.
template <int count, class L>
[[gnu::always_inline]] inline void twoStepsTogether(Orbits<L> (&orbits)[count], const L (&firstRate)[count],
                                                    const L (&secondRate)[count]) {
    L falls[count];
#pragma GCC unroll 20
    for (int j = 0; j < count; ++j) falls[j] = logisticStep(orbits[j].v, waveAt(orbits[j].v), firstRate[j]);
#pragma GCC unroll 20
    for (int j = 0; j < count; ++j) {
        orbits[j].falls.add(falls[j] + logisticStep(orbits[j].v, waveAt(orbits[j].v), secondRate[j]));
    }
}

// What every pixel of a row shares: its orbits all start at P and take rate A
// first, so the first step, and the wave the second step multiplies by B, are the
// same for the whole row.
template <class L>
struct RowStart {
    L start;
    L afterFirst;
    L firstFall;
    L secondWave;
};

template <class L>
[[gnu::always_inline]] inline RowStart<L> rowStart(const OrbitRow& row) {
    RowStart<L> s{splat<L>(row.start), splat<L>(row.start), {}, {}};
    s.firstFall = logisticStep(s.afterFirst, waveAt(s.start), splat<L>(row.rateA));
    s.secondWave = waveAt(s.afterFirst);
    return s;
}

template <class L, int rows>
inline constexpr int kVectorsOf = OrbitRow::kPixels* rows / kLanesIn<L>;

// `rows` rows (one, or the two of a pair) in lanes: lane i of vector k holds pixel
// p = n·k + i of them; `measures` takes each vector's measures. The vectors go
// through the steps `together` at a time, so that their steps overlap.
template <class L, int rows, int together>
[[gnu::always_inline]] inline void measureRowsInLanes(const OrbitRow* row,
                                                      LaneMeasures<L> (&measures)[kVectorsOf<L, rows>]) {
    constexpr int kVectors = kVectorsOf<L, rows>;
    static_assert(rows == 1 || rows == 2);
    static_assert(kVectors * kLanesIn<L> == OrbitRow::kPixels * rows && kVectors % together == 0);
    const OrbitRow& last = row[rows - 1];
    RowStart<L> first = rowStart<L>(row[0]);
    RowStart<L> second = rows == 1 ? first : rowStart<L>(last);
    for (int group = 0; group < kVectors; group += together) {
        L rateA[together];
        L rateB[together];
        Orbits<L> orbits[together];
#pragma GCC unroll 20
        for (int j = 0; j < together; ++j) {
            int k = group + j;
            rateA[j] = perRow<L, rows>(k, splat<L>(row[0].rateA), splat<L>(last.rateA));
            rateB[j] = perRow<L, rows>(k, splat<L>(row[0].firstRateB), splat<L>(last.firstRateB)) +
                       loadLanes<L>(kPairLanes.rateBStep + kLanesIn<L> * k);
            // Steps 1 (A) and 2 (B), from what the row shares; their falls are the first pair.
            orbits[j].v = perRow<L, rows>(k, first.afterFirst, second.afterFirst);
            L fall = perRow<L, rows>(k, first.firstFall, second.firstFall);
            fall += logisticStep(orbits[j].v, perRow<L, rows>(k, first.secondWave, second.secondWave), rateB[j]);
            orbits[j].falls = LaneFalls<L>{};
            orbits[j].falls.add(fall);
        }
        // Steps 3 to 18: A, B; B, B; then A, B, A, B, B, B twice.
        twoStepsTogether(orbits, rateA, rateB);
        twoStepsTogether(orbits, rateB, rateB);
#pragma GCC unroll 2
        for (int pass = 1; pass < 3; ++pass) {
            twoStepsTogether(orbits, rateA, rateB);
            twoStepsTogether(orbits, rateA, rateB);
            twoStepsTogether(orbits, rateB, rateB);
        }
#pragma GCC unroll 20
        for (int j = 0; j < together; ++j) {
            int k = group + j;
            measures[k] = LaneMeasures<L>{orbits[j].falls, orbits[j].v, perRow<L, rows>(k, first.start, second.start)};
        }
    }
}

// Both rows of the pair, `rows` at a time.
template <class L, int rows, int together>
[[gnu::always_inline]] inline void measureRowsHere(const RowPair& pair, uint32_t* measures) {
    for (int k = 0; k < 2; k += rows) {
        LaneMeasures<L> lanes[kVectorsOf<L, rows>];
        measureRowsInLanes<L, rows, together>(pair.row + k, lanes);
        for (int vector = 0; vector < kVectorsOf<L, rows>; ++vector) {
            lanes[vector].store(measures + OrbitRow::kPixels * k + kLanesIn<L> * vector);
        }
    }
}

// The colours in lanes, narrowed to bytes in a row of their own, then to the frame
// every fourth byte.
template <class L, int rows, int together>
[[gnu::always_inline]] inline void paintRowsHere(IndexedFrame frame, const RowPair& pair) {
    typedef uint8_t Bytes __attribute__((vector_size(kLanesIn<L>)));
    for (int k = 0; k < 2; k += rows) {
        LaneMeasures<L> lanes[kVectorsOf<L, rows>];
        measureRowsInLanes<L, rows, together>(pair.row + k, lanes);
        uint8_t colours[OrbitRow::kPixels * rows];
        for (int vector = 0; vector < kVectorsOf<L, rows>; ++vector) {
            Bytes bytes = __builtin_convertvector(lanes[vector].colours(), Bytes);
            __builtin_memcpy(colours + kLanesIn<L> * vector, &bytes, sizeof bytes);
        }
        for (int t = 0; t < rows; ++t) {
            frame.setPixels(pair.pixel[k + t], 4, colours + OrbitRow::kPixels * t, OrbitRow::kPixels);
        }
    }
}

#pragma GCC diagnostic pop
