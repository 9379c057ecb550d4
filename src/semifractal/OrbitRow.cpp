#include "semifractal/OrbitRow.h"

#include "semifractal/MeasureToColour.h"
#include "semifractal/OrbitMeasure.h"

void paintRowPortable(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row) {
    uint16_t rateB = row.firstRateB;
    for (uint16_t column = 0; column < OrbitRow::kPixels; ++column) {
        frame.setPixel(pixel, measureToColour(orbitMeasure(table, row.rateA, rateB, row.start)));
        rateB = static_cast<uint16_t>(rateB + OrbitRow::kRateBStep);
        pixel = static_cast<uint16_t>(pixel + 4);
    }
}
