/*
 * Scales a picture by working out the source column and row once for each output column and row,
 * then copying three bytes a pixel through those two tables.
 */
#include "platform/emulated/NearestMap.h"

#include <cstring>

std::vector<uint32_t> nearestMap(uint32_t sourceSize, uint32_t size) {
    std::vector<uint32_t> map(size);
    // Multiplied in 64 bits before the division, so that large sizes do not wrap: 2 pixels spread
    // over 5 give 0, 0, 0, 1, 1.
    for (uint32_t i = 0; i < size; ++i) map[i] = static_cast<uint32_t>(uint64_t{i} * sourceSize / size);
    return map;
}

RgbImage resampleNearest(const RgbImage& source, uint32_t width, uint32_t height) {
    if (source.width == width && source.height == height) return source;
    RgbImage out{width, height, std::vector<uint8_t>(3u * width * height)};
    std::vector<uint32_t> columns = nearestMap(source.width, width);
    std::vector<uint32_t> rows = nearestMap(source.height, height);
    uint8_t* pixel = out.pixels.data();
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = &source.pixels[3u * source.width * rows[y]];
        for (uint32_t x = 0; x < width; ++x, pixel += 3) std::memcpy(pixel, row + 3 * columns[x], 3);
    }
    return out;
}
