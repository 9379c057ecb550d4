#include "semifractal/SemiFractalFrame.h"

namespace {

constexpr uint16_t kFirstRateA = 57066;  // row 0
constexpr uint16_t kFirstRateB = 45815;  // column 0
constexpr uint16_t kRateStep = 30;       // per pixel, across and down
constexpr uint16_t kRows = 66;

}  // namespace

// A starts the frame at row dy and grows by three rows' worth a row; B starts each
// row at column dx and grows by four columns' worth a pixel, which is the row's step.
void drawSemiFractalFrame(IndexedFrame frame, const WaveTable& table, const InterlaceReader& offset, uint16_t start,
                          RowPainter paint) {
    static_assert(OrbitRow::kRateBStep == 4 * kRateStep);
    OrbitRow row{static_cast<uint16_t>(kFirstRateA + kRateStep * offset.dy),
                 static_cast<uint16_t>(kFirstRateB + kRateStep * offset.dx), start};
    for (uint16_t r = 0; r < kRows; ++r) {
        paint(frame, static_cast<uint16_t>(320 * (offset.dy + 3 * r) + offset.dx), table, row);
        row.rateA = static_cast<uint16_t>(row.rateA + 3 * kRateStep);
    }
}
