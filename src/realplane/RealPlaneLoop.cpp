/*
 * Seeds three drifting parameters from the clock once, then carries them by reference from frame
 * to frame, so each picture continues the drift of the one before, until an ESC read after a frame
 * ends the loop.
 */
#include "realplane/RealPlaneLoop.h"

#include "platform/PcPlatform.h"
#include "realplane/PlotOrbit.h"

namespace {

constexpr uint32_t kLowerLimit = 838861;  // 0.05, for all three

}  // namespace

RealPlaneParameters seedFromClock(PcPlatform& platform) {
    uint8_t seconds = platform.readClock(0x00);
    uint8_t minutes = platform.readClock(0x02);
    // The forced top bit keeps s within 32768 to 65535, so a starts from 2.0 to just under 4.0, b
    // from 0.5 to under 1.0 and c from 0.25 to under 0.5, inside their limits.
    int32_t s = static_cast<uint16_t>(0x8000 | (256 * seconds + minutes));
    return {
        .a = {.value = s * 1024,
              .step = 73333,
              .lowerLimit = kLowerLimit,
              .upperLimit = 118279372,
              .offsetAfterUpper = 32123,
              .offsetAfterLower = 29137,
              .movingUp = true},
        .b = {.value = s * 256,
              .step = 23456,
              .lowerLimit = kLowerLimit,
              .upperLimit = 32715571,
              .offsetAfterUpper = 21213,
              .offsetAfterLower = 17635,
              .movingUp = false},
        .c = {.value = s * 128,
              .step = 12345,
              .lowerLimit = kLowerLimit,
              .upperLimit = 15938355,
              .offsetAfterUpper = 9999,
              .offsetAfterLower = 10555,
              .movingUp = true},
    };
}

void drawRealPlaneFrame(PcPlatform& platform, OrbitBitmap bitmap, RealPlaneParameters& p) {
    stepParameter(p.a);
    stepParameter(p.b);
    stepParameter(p.c);
    // Plotting only sets bits, so the previous frame's points must be zeroed first.
    bitmap.clearWindow();
    plotOrbit(bitmap, p.a.value, p.b.value, p.c.value);
    bitmap.showWindow(platform);
}

void RealPlaneLoop::run(PcPlatform& platform, OrbitBitmap bitmap) {
    RealPlaneParameters p = seedFromClock(platform);
    do {
        drawRealPlaneFrame(platform, bitmap, p);
    } while (platform.readScanCode() != kEscMake);
}
