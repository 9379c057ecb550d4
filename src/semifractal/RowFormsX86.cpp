// The vector rows' forms on x86-64 (semifractal/OrbitRowVector.h). SSE2: eight lanes,
// the ten vectors of a row together. AVX2: sixteen lanes, the ten vectors of a pair of
// rows together. AVX-512: thirty-two lanes in each of thirty-two registers, the five
// vectors of the pair together. More vectors in flight than registers for them costs
// some moves to memory, and gains more in overlap. Each is built for its own
// instructions, and the processor's are asked at run time.
#include "semifractal/OrbitRowVector.h"
#include "semifractal/RowLanes.h"

// Orbits carry vectors by value; everything is inlined into the entry points.
#pragma GCC diagnostic ignored "-Wpsabi"

#define LITTLEINTRO_AVX2 __attribute__((target("avx2")))
#define LITTLEINTRO_AVX512 __attribute__((target("avx2,avx512f,avx512bw,avx512vl")))

void measureRowsSse2(const RowPair& rows, uint32_t* measures) { measureRowsHere<LaneVector<8>, 1, 10>(rows, measures); }
LITTLEINTRO_AVX2 void measureRowsAvx2(const RowPair& rows, uint32_t* measures) {
    measureRowsHere<LaneVector<16>, 2, 10>(rows, measures);
}
LITTLEINTRO_AVX512 void measureRowsAvx512(const RowPair& rows, uint32_t* measures) {
    measureRowsHere<LaneVector<32>, 2, 5>(rows, measures);
}

void paintRowsSse2(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<8>, 1, 10>(frame, rows);
}
LITTLEINTRO_AVX2 void paintRowsAvx2(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<16>, 2, 10>(frame, rows);
}
LITTLEINTRO_AVX512 void paintRowsAvx512(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<32>, 2, 5>(frame, rows);
}

namespace {

bool processorHasAvx2() { return __builtin_cpu_supports("avx2"); }
bool processorHasAvx512() { return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl"); }

constexpr RowForm kForms[] = {
    {"AVX-512", measureRowsAvx512, paintRowsAvx512, processorHasAvx512},
    {"AVX2", measureRowsAvx2, paintRowsAvx2, processorHasAvx2},
    {"SSE2", measureRowsSse2, paintRowsSse2, onEveryProcessor},
};

}  // namespace

RowForms rowForms() { return {kForms, 3}; }
