/*
 * Plots points into an off-screen one-bit picture and copies its visible window to the planar
 * display row by row. Clearing comes before plotting, and showing last, because points are ORed
 * into what is already there.
 */
#include "realplane/OrbitBitmap.h"

#include "platform/PcPlatform.h"

namespace {

constexpr uint32_t kLimitX = 1u << 28;     // 16.0
constexpr uint32_t kLimitY = 0x07F80000u;  // 7.96875, which keeps the row within 1…510
constexpr uint16_t kFirstShownByte = 24;   // byte column of screen column 0
constexpr uint16_t kFirstShownRow = 32;
constexpr uint16_t kShownRowBytes = 80;
constexpr uint16_t kShownRows = 480;
constexpr uint16_t kClearStart = 4080;
constexpr uint16_t kClearBytes = 61440;

}  // namespace

void OrbitBitmap::plotPoint(Fixed824 x, Fixed824 y) const {
    if (magnitude(x) >= kLimitX || magnitude(y) >= kLimitY) return;
    // The shift rounds down to whole pixels: x = −0.5 is −8388608, which gives −16 and so column
    // 496, the top bit of byte 62 in its row.
    uint16_t column = static_cast<uint16_t>((x >> 19) + 512);
    uint16_t row = static_cast<uint16_t>((y >> 19) + 256);
    uint16_t offset = static_cast<uint16_t>(kRowBytes * row + (column >> 3));
    memory.store8(offset, static_cast<uint8_t>(memory.load8(offset) | (0x80 >> (column & 7))));
}

void OrbitBitmap::clearWindow() const { memory.fill(kClearStart, kClearBytes, 0); }

void OrbitBitmap::showWindow(PcPlatform& platform) const {
    FarMemory screen = platform.planarWindow();
    uint16_t from = kFirstShownRow * kRowBytes + kFirstShownByte;
    uint16_t to = 0;
    for (uint16_t row = 0; row < kShownRows; ++row) {
        screen.copyFrom(to, memory, from, kShownRowBytes);
        // The last row is copied from 65432; the step after it wraps to 24, which is not used.
        from = static_cast<uint16_t>(from + kRowBytes);
        to = static_cast<uint16_t>(to + kShownRowBytes);
    }
}
