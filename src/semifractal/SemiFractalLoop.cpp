/*
 * Sets up the colours and the wave table once, then repeats draw, advance and key poll until ESC.
 * The start value and the interlace offset carry over from frame to frame.
 */
#include "semifractal/SemiFractalLoop.h"

#include "flow/KeyWatch.h"
#include "platform/PcPlatform.h"
#include "semifractal/InterlaceScript.h"
#include "semifractal/SemiFractalFrame.h"
#include "semifractal/SemiFractalPalette.h"

namespace {

constexpr uint16_t kStartValue = 35000;
constexpr uint16_t kStartValueStep = 23;

// Entries 1 to 255 reduced to the registers' 6 bits: c/4 rounded half up, held at 63.
void loadPalette(PcPlatform& platform) {
    uint8_t registers[3 * 255];
    for (uint16_t i = 0; i < sizeof registers; ++i) {
        // Index 3 + i skips entry 0. A component of 255 gives 257 >> 2 = 64, one more than 6 bits
        // hold, hence the limit.
        uint16_t reduced = (kSemiFractalPalette[3 + i] + 2) >> 2;
        registers[i] = static_cast<uint8_t>(reduced > 63 ? 63 : reduced);
    }
    platform.setColourRegisters(1, 255, registers);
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
        drawSemiFractalFrame(frame, table, offset, start);
        if (!frozen) start = static_cast<uint16_t>(start + kStartValueStep);
        offset.next();
        KeyWatch::Result key = keyWatch.poll(platform);
        if (!key.changed) continue;
        if (key.code == kEscMake) return;
        // Freezing stops only the start value; the offsets keep moving, so twelve frozen frames
        // complete a picture from one start.
        if (key.code == kSpaceMake) frozen = !frozen;
    }
}
