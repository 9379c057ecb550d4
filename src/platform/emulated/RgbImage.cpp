/*
 * Scales a picture to another size by copying, for each target pixel, the one source pixel its
 * position maps to, without blending.
 */
#include "platform/emulated/RgbImage.h"

#include <cstring>

RgbImage resampleNearest(const RgbImage& source, uint32_t width, uint32_t height) {
    if (source.width == width && source.height == height) return source;
    RgbImage out{width, height, std::vector<uint8_t>(3u * width * height)};
    std::vector<uint32_t> columns(width);
    // Byte offsets, worked out once for all rows: from 320 to 640 wide, x = 5 gives column 2,
    // offset 6.
    for (uint32_t x = 0; x < width; ++x) columns[x] = 3 * (x * source.width / width);
    uint8_t* pixel = out.pixels.data();
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = &source.pixels[3u * source.width * (y * source.height / height)];
        for (uint32_t x = 0; x < width; ++x, pixel += 3) std::memcpy(pixel, row + columns[x], 3);
    }
    return out;
}
