// The first routine's rows in vector lanes: sixteen pixels of a row to a vector of
// 16-bit lanes, several vectors in flight so that the 18 dependent steps of one
// vector overlap with the others'. Written once with the compiler's vector
// extensions; the compiler turns each operation into the target's instructions
// (SSE2, AVX2, NEON, WebAssembly SIMD).
#include "semifractal/OrbitRowVector.h"

#include "semifractal/MeasureToColour.h"

// The helpers below pass vectors by value and are always inlined, so the warning
// that such a call's ABI depends on the target does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr int kLanes = 16;
constexpr int kRowVectors = OrbitRow::kPixels / kLanes;
typedef uint16_t Lanes __attribute__((vector_size(2 * kLanes)));
typedef int16_t SignedLanes __attribute__((vector_size(2 * kLanes)));

[[gnu::always_inline]] inline Lanes splat(uint16_t value) { return Lanes{} + value; }

// The upper half of each lane's 32-bit product. Written lane by lane, which the
// compilers recognise as one multiply-high instruction (pmulhuw on x86).
[[gnu::always_inline]] inline Lanes mulHigh(Lanes a, Lanes b) {
    Lanes high;
    for (int i = 0; i < kLanes; ++i) high[i] = static_cast<uint16_t>((uint32_t{a[i]} * b[i]) >> 16);
    return high;
}

[[gnu::always_inline]] inline Lanes lower(Lanes a, Lanes b) { return a < b ? a : b; }
[[gnu::always_inline]] inline Lanes higher(Lanes a, Lanes b) { return a > b ? a : b; }

// waveAt(v) without the table. The index into the rising half is m = v XOR the sign
// of v spread over the lane (65535 − v on the falling half). Then
//   T[m] = ⌊(m·(65536 − m) + 8192) / 16384⌋ = 4m − round(m² / 2^14),
// as no square is 8192 modulo 16384. With a = 2m, a² = 4m²: its upper half is
// ⌊m² / 2^14⌋ and its bit 15 rounds. a − round(m²/2^14) lies between 0 and 16384, so
// only the last sum can pass 65535 (for m from 32678 on it would be 65536); it is
// held there by adding at most 65535 − a.
[[gnu::always_inline]] inline Lanes waveAt(Lanes v) {
    Lanes m = v ^ __builtin_convertvector(__builtin_convertvector(v, SignedLanes) >> 15, Lanes);
    Lanes a = m + m;
    Lanes rounded = mulHigh(a, a) + ((a * a) >> 15);
    return a + lower(a - rounded, ~a);
}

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
    for (int i = 0; i < kLanes; ++i) measures[i] = (uint32_t{o.upperBytes[i]} << 8) + low[i];
}

// Vectors first … first + count − 1 of the row, stepped together.
template <int count>
[[gnu::always_inline]] inline void measureVectors(OrbitRow row, int first, uint32_t* measures) {
    Lanes laneRates;
    for (int i = 0; i < kLanes; ++i) laneRates[i] = static_cast<uint16_t>(OrbitRow::kRateBStep * i);
    Lanes rateA = splat(row.rateA);
    Lanes rateB[count];
    Orbits orbits[count];
    for (int k = 0; k < count; ++k) {
        uint16_t vectorStart = static_cast<uint16_t>(OrbitRow::kRateBStep * kLanes * (first + k));
        rateB[k] = splat(static_cast<uint16_t>(row.firstRateB + vectorStart)) + laneRates;
        orbits[k] = Orbits{splat(row.start), Lanes{}, Lanes{}};
    }
    for (int pass = 0; pass < 3; ++pass) {
        for (int k = 0; k < count; ++k) logisticStep(orbits[k], rateA);
        for (int k = 0; k < count; ++k) logisticStep(orbits[k], rateB[k]);
        for (int k = 0; k < count; ++k) logisticStep(orbits[k], rateA);
        for (int k = 0; k < count; ++k) logisticStep(orbits[k], rateB[k]);
        for (int k = 0; k < count; ++k) logisticStep(orbits[k], rateB[k]);
        for (int k = 0; k < count; ++k) logisticStep(orbits[k], rateB[k]);
    }
    for (int k = 0; k < count; ++k) storeMeasures(orbits[k], measures + kLanes * (first + k));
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
