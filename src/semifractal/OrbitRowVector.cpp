// The first routine's rows in vector lanes: sixteen pixels of a row to a vector of
// 16-bit lanes, the row's five vectors in flight together so that the 18 dependent
// steps of one vector overlap with the others'. Written once with the compiler's vector
// extensions; the compiler turns each operation into the target's instructions
// (SSE2, AVX2, NEON, WebAssembly SIMD).
#include "semifractal/OrbitRowVector.h"

#include "semifractal/MeasureLanes.h"
#include "semifractal/WaveLanes.h"

// Targets with a vector unit; elsewhere the compiler would take the lanes one by one.
#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)
#define LITTLEINTRO_VECTOR_UNIT 1
#endif

// Orbits carry vectors by value; everything here is inlined into the entry points.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int kRowVectors = OrbitRow::kPixels / kLaneCount;

// One orbit per lane.
struct Orbits {
    Lanes v;
    LaneMeasures measures;
};

[[gnu::always_inline]] inline void logisticStep(Orbits& o, Lanes rate) {
    Lanes next = mulHigh(waveAt(o.v), rate);
    o.measures.add(higher(next, o.v) - lower(next, o.v));
    o.v = next;
}

// One step of each vector in flight. The loop is unrolled so that the vectors stay
// in registers and their steps interleave.
template <int count>
[[gnu::always_inline]] inline void stepTogether(Orbits (&orbits)[count], const Lanes (&rates)[count]) {
#pragma GCC unroll 8
    for (int k = 0; k < count; ++k) logisticStep(orbits[k], rates[k]);
}

// The row's five vectors, stepped together; `out` takes each vector's measures.
template <class Out>
[[gnu::always_inline]] inline void measureRowInLanes(OrbitRow row, Out out) {
    Lanes laneRates;
    for (int i = 0; i < kLaneCount; ++i) laneRates[i] = static_cast<uint16_t>(OrbitRow::kRateBStep * i);
    Lanes rateA[kRowVectors];
    Lanes rateB[kRowVectors];
    Orbits orbits[kRowVectors];
#pragma GCC unroll 8
    for (int k = 0; k < kRowVectors; ++k) {
        uint16_t vectorStart = static_cast<uint16_t>(OrbitRow::kRateBStep * kLaneCount * k);
        rateA[k] = splat(row.rateA);
        rateB[k] = splat(static_cast<uint16_t>(row.firstRateB + vectorStart)) + laneRates;
        orbits[k] = Orbits{splat(row.start), LaneMeasures{}};
    }
    for (int pass = 0; pass < 3; ++pass) {
        stepTogether(orbits, rateA);
        stepTogether(orbits, rateB);
        stepTogether(orbits, rateA);
        stepTogether(orbits, rateB);
        stepTogether(orbits, rateB);
        stepTogether(orbits, rateB);
    }
#pragma GCC unroll 8
    for (int k = 0; k < kRowVectors; ++k) out(k, orbits[k].measures);
}

[[gnu::always_inline]] inline void measureRowHere(OrbitRow row, uint32_t* measures) {
    measureRowInLanes(row, [measures](int vector, const LaneMeasures& m) { m.store(measures + kLaneCount * vector); });
}

#if defined(LITTLEINTRO_VECTOR_UNIT)
// The colours in lanes, then one byte a pixel to the frame.
[[gnu::always_inline]] inline void paintRowHere(IndexedFrame frame, uint16_t pixel, OrbitRow row) {
    Lanes colours[kRowVectors];
    measureRowInLanes(row, [&colours](int vector, const LaneMeasures& m) { colours[vector] = m.colours(); });
    for (const Lanes& vector : colours) {
        for (int i = 0; i < kLaneCount; ++i) {
            frame.setPixel(pixel, static_cast<uint8_t>(vector[i]));
            pixel = static_cast<uint16_t>(pixel + 4);
        }
    }
}
#endif

}  // namespace

#if defined(LITTLEINTRO_X86_ROW_FORMS)

#define LITTLEINTRO_AVX2 __attribute__((target("avx2")))

void measureRowSse2(OrbitRow row, uint32_t* measures) { measureRowHere(row, measures); }
LITTLEINTRO_AVX2 void measureRowAvx2(OrbitRow row, uint32_t* measures) { measureRowHere(row, measures); }

void paintRowSse2(IndexedFrame frame, uint16_t pixel, const WaveTable&, OrbitRow row) {
    paintRowHere(frame, pixel, row);
}
LITTLEINTRO_AVX2 void paintRowAvx2(IndexedFrame frame, uint16_t pixel, const WaveTable&, OrbitRow row) {
    paintRowHere(frame, pixel, row);
}

bool processorHasAvx2() { return __builtin_cpu_supports("avx2"); }

void measureRowVector(OrbitRow row, uint32_t* measures) {
    (processorHasAvx2() ? measureRowAvx2 : measureRowSse2)(row, measures);
}

void paintRowVector(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row) {
    (processorHasAvx2() ? paintRowAvx2 : paintRowSse2)(frame, pixel, table, row);
}

#else

void measureRowVector(OrbitRow row, uint32_t* measures) { measureRowHere(row, measures); }

#if defined(LITTLEINTRO_VECTOR_UNIT)
void paintRowVector(IndexedFrame frame, uint16_t pixel, const WaveTable&, OrbitRow row) {
    paintRowHere(frame, pixel, row);
}
#else
// No vector unit: the lanes taken one by one would be slower than the portable row.
void paintRowVector(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row) {
    paintRowPortable(frame, pixel, table, row);
}
#endif

#endif
