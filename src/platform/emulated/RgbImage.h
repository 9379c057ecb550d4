#pragma once
#include <cstdint>
#include <vector>

// A picture in 8-bit RGB, three bytes a pixel, row by row.
struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};
