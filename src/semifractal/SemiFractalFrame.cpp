#include "semifractal/SemiFractalFrame.h"

namespace {

constexpr uint16_t kFirstRateA = 57066;  // row 0
constexpr uint16_t kFirstRateB = 45815;  // column 0
constexpr uint16_t kRateStep = 30;       // per pixel, across and down
constexpr uint16_t kRows = 66;

}  // namespace

// A starts the frame at row dy and grows by three rows' worth a row; B starts each
// row at column dx and grows by four columns' worth a pixel, which is the row's step.
// The rows go to the painter two by two.
void drawSemiFractalFrame(IndexedFrame frame, const WaveTable& table, const InterlaceReader& offset, uint16_t start,
                          RowPainter paint) {
    static_assert(OrbitRow::kRateBStep == 4 * kRateStep && kRows % 2 == 0);
    RowPair rows{{static_cast<uint16_t>(320 * offset.dy + offset.dx), 0},
                 {{static_cast<uint16_t>(kFirstRateA + kRateStep * offset.dy),
                   static_cast<uint16_t>(kFirstRateB + kRateStep * offset.dx), start}}};
    for (uint16_t r = 0; r < kRows; r = static_cast<uint16_t>(r + 2)) {
        rows.pixel[1] = static_cast<uint16_t>(rows.pixel[0] + 320 * 3);
        rows.row[1] = rows.row[0];
        rows.row[1].rateA = static_cast<uint16_t>(rows.row[0].rateA + 3 * kRateStep);
        paint(frame, table, rows);
        rows.pixel[0] = static_cast<uint16_t>(rows.pixel[1] + 320 * 3);
        rows.row[0].rateA = static_cast<uint16_t>(rows.row[1].rateA + 3 * kRateStep);
    }
}
