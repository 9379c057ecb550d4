// The first routine's rows in vector lanes: one pixel to a 16-bit lane, the five or
// ten vectors of a row (or of two rows, where the vectors are wide enough) in flight
// together, so that the 18 dependent steps of one vector overlap with the others'.
// Written once with the compiler's vector extensions, for any width of vector; the
// compiler turns each operation into the target's instructions (SSE2, AVX2, AVX-512,
// NEON, WebAssembly SIMD).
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

constexpr int kPairPixels = 2 * OrbitRow::kPixels;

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

constexpr PairLanes kPairLanes = makePairLanes();

template <class L>
[[gnu::always_inline]] inline L loadLanes(const uint16_t* values) {
    L lanes;
    __builtin_memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

// One orbit per lane.
template <class L>
struct Orbits {
    L v;
    LaneMeasures<L> measures;
};

template <class L>
[[gnu::always_inline]] inline void logisticStep(Orbits<L>& o, L rate) {
    L next = mulHigh(waveAt(o.v), rate);
    o.measures.add(higher(next, o.v) - lower(next, o.v));
    o.v = next;
}

// One step of each vector in flight. The loop is unrolled so that the vectors stay
// in registers and their steps interleave.
template <int count, class L>
[[gnu::always_inline]] inline void stepTogether(Orbits<L> (&orbits)[count], const L (&rates)[count]) {
#pragma GCC unroll 10
    for (int k = 0; k < count; ++k) logisticStep(orbits[k], rates[k]);
}

template <class L, int rows>
inline constexpr int kVectorsOf = OrbitRow::kPixels* rows / kLanesIn<L>;

// The lanes' values where the first of `rows` rows has `inFirst` and the last `inLast`.
template <class L, int rows>
[[gnu::always_inline]] inline L perRow(int vector, uint16_t inFirst, uint16_t inLast) {
    if constexpr (rows == 1) return splat<L>(inFirst);
    L second = loadLanes<L>(kPairLanes.secondRow + kLanesIn<L> * vector);
    return (splat<L>(inFirst) & ~second) | (splat<L>(inLast) & second);
}

// `rows` rows (one, or the two of a pair) in lanes: lane i of vector k holds pixel
// p = n·k + i of them; `measures` takes each vector's measures.
template <class L, int rows>
[[gnu::always_inline]] inline void measureRowsInLanes(const OrbitRow* row,
                                                      LaneMeasures<L> (&measures)[kVectorsOf<L, rows>]) {
    constexpr int kVectors = kVectorsOf<L, rows>;
    static_assert(rows == 1 || rows == 2);
    static_assert(kVectors * kLanesIn<L> == OrbitRow::kPixels * rows);
    const OrbitRow& last = row[rows - 1];
    L rateA[kVectors];
    L rateB[kVectors];
    Orbits<L> orbits[kVectors];
#pragma GCC unroll 10
    for (int k = 0; k < kVectors; ++k) {
        rateA[k] = perRow<L, rows>(k, row[0].rateA, last.rateA);
        rateB[k] = perRow<L, rows>(k, row[0].firstRateB, last.firstRateB) +
                   loadLanes<L>(kPairLanes.rateBStep + kLanesIn<L> * k);
        orbits[k] = Orbits<L>{perRow<L, rows>(k, row[0].start, last.start), LaneMeasures<L>{}};
    }
    for (int pass = 0; pass < 3; ++pass) {
        stepTogether(orbits, rateA);
        stepTogether(orbits, rateB);
        stepTogether(orbits, rateA);
        stepTogether(orbits, rateB);
        stepTogether(orbits, rateB);
        stepTogether(orbits, rateB);
    }
#pragma GCC unroll 10
    for (int k = 0; k < kVectors; ++k) measures[k] = orbits[k].measures;
}

// Both rows of the pair, `together` at a time.
template <class L, int together>
[[gnu::always_inline]] inline void measureRowsHere(const RowPair& rows, uint32_t* measures) {
    for (int k = 0; k < 2; k += together) {
        LaneMeasures<L> lanes[kVectorsOf<L, together>];
        measureRowsInLanes<L, together>(rows.row + k, lanes);
        for (int vector = 0; vector < kVectorsOf<L, together>; ++vector) {
            lanes[vector].store(measures + OrbitRow::kPixels * k + kLanesIn<L> * vector);
        }
    }
}

#if defined(LITTLEINTRO_VECTOR_UNIT)
// The colours in lanes, narrowed to bytes in a row of their own, then to the frame
// every fourth byte.
template <class L, int together>
[[gnu::always_inline]] inline void paintRowsHere(IndexedFrame frame, const RowPair& rows) {
    typedef uint8_t Bytes __attribute__((vector_size(kLanesIn<L>)));
    for (int k = 0; k < 2; k += together) {
        LaneMeasures<L> lanes[kVectorsOf<L, together>];
        measureRowsInLanes<L, together>(rows.row + k, lanes);
        uint8_t colours[OrbitRow::kPixels * together];
        for (int vector = 0; vector < kVectorsOf<L, together>; ++vector) {
            Bytes bytes = __builtin_convertvector(lanes[vector].colours(), Bytes);
            __builtin_memcpy(colours + kLanesIn<L> * vector, &bytes, sizeof bytes);
        }
        for (int t = 0; t < together; ++t) {
            frame.setPixels(rows.pixel[k + t], 4, colours + OrbitRow::kPixels * t, OrbitRow::kPixels);
        }
    }
}
#endif

}  // namespace

#if defined(LITTLEINTRO_X86_ROW_FORMS)

#define LITTLEINTRO_AVX2 __attribute__((target("avx2")))
#define LITTLEINTRO_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

// SSE2: eight lanes in each of sixteen registers, a row at a time. AVX2: sixteen lanes,
// a row at a time. AVX-512: thirty-two lanes in each of thirty-two registers, the two
// rows of the pair together.
void measureRowsSse2(const RowPair& rows, uint32_t* measures) { measureRowsHere<LaneVector<8>, 1>(rows, measures); }
LITTLEINTRO_AVX2 void measureRowsAvx2(const RowPair& rows, uint32_t* measures) {
    measureRowsHere<LaneVector<16>, 1>(rows, measures);
}
LITTLEINTRO_AVX512 void measureRowsAvx512(const RowPair& rows, uint32_t* measures) {
    measureRowsHere<LaneVector<32>, 2>(rows, measures);
}

void paintRowsSse2(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<8>, 1>(frame, rows);
}
LITTLEINTRO_AVX2 void paintRowsAvx2(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<16>, 1>(frame, rows);
}
LITTLEINTRO_AVX512 void paintRowsAvx512(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<32>, 2>(frame, rows);
}

bool processorHasAvx2() { return __builtin_cpu_supports("avx2"); }
bool processorHasAvx512() { return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"); }

void measureRowsVector(const RowPair& rows, uint32_t* measures) {
    (processorHasAvx512() ? measureRowsAvx512 : processorHasAvx2() ? measureRowsAvx2 : measureRowsSse2)(rows, measures);
}

void paintRowsVector(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    (processorHasAvx512() ? paintRowsAvx512 : processorHasAvx2() ? paintRowsAvx2 : paintRowsSse2)(frame, table, rows);
}

#else

void measureRowsVector(const RowPair& rows, uint32_t* measures) { measureRowsHere<LaneVector<16>, 1>(rows, measures); }

#if defined(LITTLEINTRO_VECTOR_UNIT)
void paintRowsVector(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<16>, 1>(frame, rows);
}
#else
// No vector unit: the lanes taken one by one would be slower than the portable rows.
void paintRowsVector(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    paintRowsPortable(frame, table, rows);
}
#endif

#endif
