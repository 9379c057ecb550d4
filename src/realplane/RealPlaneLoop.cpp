#include "realplane/RealPlaneLoop.h"

#include "platform/PcPlatform.h"
#include "realplane/FixedSqrt.h"

namespace {

constexpr uint16_t kPointsPerFrame = 3000;
constexpr uint32_t kLowerLimit = 838861;  // 0.05, for all three

void drawFrame(OrbitBitmap bitmap, Fixed824 a, Fixed824 b, Fixed824 c) {
    bitmap.clearWindow();
    OrbitPoint point{0, 0};
    for (uint16_t i = 0; i < kPointsPerFrame; ++i) {
        point = orbitStep(point, a, b, c);
        bitmap.plotPoint(point.x, point.y);
    }
}

}  // namespace

RealPlaneParameters seedFromClock(PcPlatform& platform) {
    uint8_t seconds = platform.readClock(0x00);
    uint8_t minutes = platform.readClock(0x02);
    int32_t s = static_cast<uint16_t>(0x8000 | (256 * seconds + minutes));
    return {
        {s * 1024, 73333, kLowerLimit, 118279372, 32123, 29137, true},
        {s * 256, 23456, kLowerLimit, 32715571, 21213, 17635, false},
        {s * 128, 12345, kLowerLimit, 15938355, 9999, 10555, true},
    };
}

OrbitPoint orbitStep(OrbitPoint point, Fixed824 a, Fixed824 b, Fixed824 c) {
    // b·x/2^24 rounded half up, keeping the low 32 bits.
    int64_t product = static_cast<int64_t>(b) * point.x;
    Fixed824 rounded = static_cast<Fixed824>(static_cast<uint32_t>(static_cast<uint64_t>((product + (1 << 23)) >> 24)));
    uint32_t root = fixedSqrt(magnitude(wrapSub(rounded, c)));
    Fixed824 x = point.x >= 0 ? wrapSub(point.y, static_cast<Fixed824>(root)) : wrapAdd(point.y, static_cast<Fixed824>(root));
    return {x, wrapSub(a, point.x)};
}

void RealPlaneLoop::run(PcPlatform& platform, OrbitBitmap bitmap) {
    RealPlaneParameters p = seedFromClock(platform);
    for (;;) {
        stepParameter(p.a);
        stepParameter(p.b);
        stepParameter(p.c);
        drawFrame(bitmap, p.a.value, p.b.value, p.c.value);
        bitmap.showWindow(platform);
        if (platform.readScanCode() == kEscMake) return;
    }
}
