#include "semifractal/SemiFractalLoop.h"

#include "flow/KeyWatch.h"
#include "platform/PcPlatform.h"
#include "semifractal/InterlaceScript.h"
#include "semifractal/OrbitMeasure.h"
#include "semifractal/SemiFractalPalette.h"

namespace {

constexpr uint16_t kStartValue = 35000;
constexpr uint16_t kStartValueStep = 23;
constexpr uint16_t kFirstRateA = 57066;  // row 0
constexpr uint16_t kFirstRateB = 45815;  // column 0
constexpr uint16_t kRateStep = 30;       // per pixel, across and down

// Entries 1 to 255 reduced to the registers' 6 bits: c/4 rounded half up, held at 63.
void loadPalette(PcPlatform& platform) {
    uint8_t registers[3 * 255];
    for (uint16_t i = 0; i < sizeof registers; ++i) {
        uint16_t reduced = (kSemiFractalPalette[3 + i] + 2) >> 2;
        registers[i] = static_cast<uint8_t>(reduced > 63 ? 63 : reduced);
    }
    platform.setColourRegisters(1, 255, registers);
}

// One frame: the 80 × 66 pixels (dx + 4c, dy + 3r). The rates are carried along.
void drawFrame(IndexedFrame frame, const WaveTable& table, const InterlaceReader& offset, uint16_t start) {
    uint16_t rateA = static_cast<uint16_t>(kFirstRateA + kRateStep * offset.dy);
    for (uint16_t row = 0; row < 66; ++row) {
        uint16_t y = static_cast<uint16_t>(offset.dy + 3 * row);
        uint16_t pixel = static_cast<uint16_t>(320 * y + offset.dx);
        uint16_t rateB = static_cast<uint16_t>(kFirstRateB + kRateStep * offset.dx);
        for (uint16_t column = 0; column < 80; ++column) {
            frame.setPixel(pixel, measureToColour(orbitMeasure(table, rateA, rateB, start)));
            pixel = static_cast<uint16_t>(pixel + 4);
            rateB = static_cast<uint16_t>(rateB + 4 * kRateStep);
        }
        rateA = static_cast<uint16_t>(rateA + 3 * kRateStep);
    }
}

}  // namespace

void SemiFractalLoop::run(PcPlatform& platform, KeyWatch& keyWatch, WorkBuffer workBuffer) {
    loadPalette(platform);
    WaveTable table = buildWaveTable(workBuffer);
    IndexedFrame frame = platform.indexedFrame();
    uint16_t start = kStartValue;
    bool frozen = false;
    InterlaceReader offset;
    for (;;) {
        drawFrame(frame, table, offset, start);
        if (!frozen) start = static_cast<uint16_t>(start + kStartValueStep);
        offset.next();
        KeyWatch::Result key = keyWatch.poll(platform);
        if (!key.changed) continue;
        if (key.code == kEscMake) return;
        if (key.code == kSpaceMake) frozen = !frozen;
    }
}
