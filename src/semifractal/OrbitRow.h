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

// Two rows of a frame, painted together (a frame has an even number of rows): pixel
// c of row k lies at offset pixel[k] + 4c.
struct RowPair {
    uint16_t pixel[2];
    OrbitRow row[2];
};

// Paints two rows: pixel c of each row gets
// measureToColour(orbitMeasure(table, rateA, firstRateB + 120·c, start)).
using RowPainter = void (*)(IndexedFrame frame, const WaveTable& table, const RowPair& rows);

// The definition: orbitMeasure pixel by pixel, through the table.
void paintRowsPortable(IndexedFrame frame, const WaveTable& table, const RowPair& rows);

// The build's painter, the one the intro's frames take: defined once in each build by
// the file its source list names for it (the vector rows, OrbitRowVector.cpp or
// GenericRowPainter.cpp; the portable rows, PortableRowPainter.cpp; LITTLE.COM's
// assembly, platform/dos/OrbitRow386.cpp).
void paintRows(IndexedFrame frame, const WaveTable& table, const RowPair& rows);
