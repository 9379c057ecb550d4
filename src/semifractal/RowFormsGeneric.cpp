// The vector rows' one form where the target is not x86-64
// (semifractal/OrbitRowVector.h): sixteen lanes, the five vectors of a row together,
// in whatever vectors the target has (NEON, WebAssembly SIMD), or taken one by one
// by the compiler where it has none (then only the tests take it: the build paints
// the portable rows).
#include "semifractal/OrbitRowVector.h"
#include "semifractal/RowLanes.h"

// Orbits carry vectors by value; everything is inlined into the entry points.
#pragma GCC diagnostic ignored "-Wpsabi"

void paintRowsIn16Lanes(IndexedFrame frame, const WaveTable&, const RowPair& rows) {
    paintRowsHere<LaneVector<16>, 1, 5>(frame, rows);
}

namespace {

void measureRowsIn16Lanes(const RowPair& rows, uint32_t* measures) {
    measureRowsHere<LaneVector<16>, 1, 5>(rows, measures);
}

constexpr RowForm kForms[] = {{"16 lanes", measureRowsIn16Lanes, paintRowsIn16Lanes, onEveryProcessor}};

}  // namespace

RowForms rowForms() { return {kForms, 1}; }
