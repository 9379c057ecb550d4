// The first routine's rows in vector lanes: sixteen pixels of a row to a vector of
// 16-bit lanes, several vectors in flight so that the 18 dependent steps of one
// vector overlap with the others'. Written once with the compiler's vector
// extensions; the compiler turns each operation into the target's instructions
// (SSE2, AVX2, NEON, WebAssembly SIMD).
#include "semifractal/OrbitRowVector.h"

#include "semifractal/MeasureToColour.h"
#include "semifractal/WaveLanes.h"

// Orbits carry vectors by value; everything here is inlined into the entry points.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int kRowVectors = OrbitRow::kPixels / kLaneCount;

// One orbit per lane. The sum of up to 18 changes of up to 65535 needs more than 16
// bits: the lanes keep it modulo 2^16 and, beside it, the sum of each change's upper
// byte (at most 18·255), from which the whole sum follows at the end.
struct Orbits {
    Lanes v;
    Lanes sum;
    Lanes upperBytes;
};

[[gnu::always_inline]] inline void logisticStep(Orbits& o, Lanes rate) {
    Lanes next = mulHigh(waveAt(o.v), rate);
    Lanes change = higher(next, o.v) - lower(next, o.v);
    o.sum += change;
    o.upperBytes += change >> 8;
    o.v = next;
}

// Σ = 256·U + L with L = (Σ − 256·U) mod 2^16, which lies below 18·256.
[[gnu::always_inline]] inline void storeMeasures(const Orbits& o, uint32_t* measures) {
    Lanes low = o.sum - (o.upperBytes << 8);
    for (int i = 0; i < kLaneCount; ++i) measures[i] = (uint32_t{o.upperBytes[i]} << 8) + low[i];
}

// Vectors first … first + count − 1 of the row, stepped together.
// One step of each vector in flight. The loop is unrolled so that the vectors stay
// in registers and their steps interleave.
template <int count>
[[gnu::always_inline]] inline void stepTogether(Orbits (&orbits)[count], const Lanes (&rates)[count]) {
#pragma GCC unroll 8
    for (int k = 0; k < count; ++k) logisticStep(orbits[k], rates[k]);
}

// Vectors first … first + count − 1 of the row, stepped together.
template <int count>
[[gnu::always_inline]] inline void measureVectors(OrbitRow row, int first, uint32_t* measures) {
    Lanes laneRates;
    for (int i = 0; i < kLaneCount; ++i) laneRates[i] = static_cast<uint16_t>(OrbitRow::kRateBStep * i);
    Lanes rateA[count];
    Lanes rateB[count];
    Orbits orbits[count];
#pragma GCC unroll 8
    for (int k = 0; k < count; ++k) {
        uint16_t vectorStart = static_cast<uint16_t>(OrbitRow::kRateBStep * kLaneCount * (first + k));
        rateA[k] = splat(row.rateA);
        rateB[k] = splat(static_cast<uint16_t>(row.firstRateB + vectorStart)) + laneRates;
        orbits[k] = Orbits{splat(row.start), Lanes{}, Lanes{}};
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
    for (int k = 0; k < count; ++k) storeMeasures(orbits[k], measures + kLaneCount * (first + k));
}

[[gnu::always_inline]] inline void measureRowInLanes(OrbitRow row, uint32_t* measures) {
    static_assert(kRowVectors == 5);
    measureVectors<3>(row, 0, measures);
    measureVectors<2>(row, 3, measures);
}

}  // namespace

#if defined(LITTLEINTRO_X86_ROW_FORMS)

void measureRowSse2(OrbitRow row, uint32_t* measures) { measureRowInLanes(row, measures); }

__attribute__((target("avx2"))) void measureRowAvx2(OrbitRow row, uint32_t* measures) {
    measureRowInLanes(row, measures);
}

bool processorHasAvx2() { return __builtin_cpu_supports("avx2"); }

void measureRowVector(OrbitRow row, uint32_t* measures) {
    if (processorHasAvx2()) {
        measureRowAvx2(row, measures);
    } else {
        measureRowSse2(row, measures);
    }
}

#else

void measureRowVector(OrbitRow row, uint32_t* measures) { measureRowInLanes(row, measures); }

#endif

#if defined(__SSE2__) || defined(__ARM_NEON) || defined(__wasm_simd128__)

void paintRowVector(IndexedFrame frame, uint16_t pixel, const WaveTable&, OrbitRow row) {
    uint32_t measures[OrbitRow::kPixels];
    measureRowVector(row, measures);
    for (uint32_t measure : measures) {
        frame.setPixel(pixel, measureToColour(measure));
        pixel = static_cast<uint16_t>(pixel + 4);
    }
}

#else

// No vector unit to speak of: the lanes above would be taken one by one, slower
// than the portable row.
void paintRowVector(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row) {
    paintRowPortable(frame, pixel, table, row);
}

#endif
