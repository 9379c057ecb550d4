#pragma once
#include <cstdint>
#include <vector>

// A picture in 8-bit RGB, three bytes a pixel, row by row.
struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// The picture at width × height by nearest neighbours: pixel (x, y) is the source's
// (⌊x·w/width⌋, ⌊y·h/height⌋) for a w × h source.
RgbImage resampleNearest(const RgbImage& source, uint32_t width, uint32_t height);
