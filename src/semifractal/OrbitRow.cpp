/*
 * Paints a pair of rows one pixel at a time, colouring each orbit's measure before the next orbit
 * starts.
 */
#include "semifractal/OrbitRow.h"

#include "semifractal/MeasureToColour.h"
#include "semifractal/OrbitMeasure.h"

void paintRowsPortable(IndexedFrame frame, const WaveTable& table, const RowPair& rows) {
    for (int k = 0; k < 2; ++k) {
        // A copy, because the loop advances firstRateB and the caller's pair is const.
        OrbitRow row = rows.row[k];
        uint16_t pixel = rows.pixel[k];
        for (uint16_t column = 0; column < OrbitRow::kPixels; ++column) {
            frame.setPixel(pixel, measureToColour(orbitMeasure(table, row.rateA, row.firstRateB, row.start)));
            row.firstRateB = static_cast<uint16_t>(row.firstRateB + OrbitRow::kRateBStep);
            pixel = static_cast<uint16_t>(pixel + 4);
        }
    }
}
