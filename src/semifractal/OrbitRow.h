#pragma once
#include <cstdint>

#include "common/IndexedFrame.h"
#include "semifractal/WaveTable.h"

// One row of a first-routine frame: 80 pixels with the same rate A, rate B growing
// by 120 (wrapping) from one pixel to the next, every orbit from the same start.
struct OrbitRow {
    static constexpr uint16_t kPixels = 80;
    static constexpr uint16_t kRateBStep = 120;

    uint16_t rateA;
    uint16_t firstRateB;
    uint16_t start;
};

// Paints a row: pixel c, at offset `pixel` + 4c of the frame, gets
// measureToColour(orbitMeasure(table, rateA, firstRateB + 120·c, start)).
using RowPainter = void (*)(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row);

// The definition: orbitMeasure pixel by pixel, through the table.
void paintRowPortable(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row);

// The same pixels from measures taken sixteen to a vector, the wave computed
// instead of looked up (OrbitRowVector.cpp). Where the target has no vectors it is
// the portable row.
void paintRowVector(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row);

// The one the build picks for the intro: the vector row on hosts; the portable row
// on DOS, whose orbitMeasure is 386 assembly.
#if defined(LITTLEINTRO_VECTOR_ROWS)
inline constexpr RowPainter kRowPainter = paintRowVector;
#else
inline constexpr RowPainter kRowPainter = paintRowPortable;
#endif
