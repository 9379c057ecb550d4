#pragma once
#include <cstdint>
#include <vector>

struct Vga;

// A picture in 8-bit RGB, three bytes a pixel, row by row.
struct RgbImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};

// What a VGA monitor shows for the current mode: 720×400 text, 320×200 or 640×480.
// `frame` counts display refreshes since start; it drives the text blink.
RgbImage renderDisplay(const Vga& vga, uint64_t frame);
