#pragma once
#include <cstdint>

#include "common/FarMemory.h"
#include "common/Fixed824.h"

class PcPlatform;

// The second routine's off-screen picture: 1024 × 512 one-bit pixels in the first
// 65,536 bytes of the work buffer, 128 bytes to a row, bit 7 the leftmost pixel of
// its byte. One pixel is 2^19 (1/32 of a unit); the origin is column 512, row 256.
// The screen shows rows 32 to 511 and columns 192 to 831 (byte columns 24 to 103).
struct OrbitBitmap {
    static constexpr uint16_t kRowBytes = 128;
    FarMemory memory;

    // Sets the point's bit if |x| < 16.0 and |y| < 7.96875; otherwise nothing.
    void plotPoint(Fixed824 x, Fixed824 y) const;

    // Zeroes bytes 4080 to 65519: every byte the window shows, and a little more.
    void clearWindow() const;

    // Copies the 640×480 window to the planar display, 80 bytes a row.
    void showWindow(PcPlatform& platform) const;
};
