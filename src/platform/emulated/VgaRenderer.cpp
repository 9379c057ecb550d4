#include "platform/emulated/VgaRenderer.h"

#include "platform/emulated/Vga.h"

// Placeholder: mode 13h and 12h through the DAC; text as solid cells.
namespace {
uint8_t expand(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
void put(RgbImage& image, uint32_t i, const Vga& vga, uint8_t reg) {
    for (int c = 0; c < 3; ++c) image.pixels[3 * i + c] = expand(vga.dac[3 * reg + c]);
}
}  // namespace

RgbImage renderDisplay(const Vga& vga, uint64_t) {
    RgbImage image;
    if (vga.mode == 0x13) {
        image = {320, 200, std::vector<uint8_t>(320 * 200 * 3)};
        for (uint32_t i = 0; i < 64000; ++i) put(image, i, vga, vga.linear[i]);
    } else if (vga.mode == 0x12) {
        image = {640, 480, std::vector<uint8_t>(640 * 480 * 3)};
        for (uint32_t i = 0; i < 640 * 480; ++i) {
            uint8_t colour = 0;
            for (uint32_t p = 0; p < 4; ++p) colour |= ((vga.planes[p * 65536 + i / 8] >> (7 - i % 8)) & 1) << p;
            put(image, i, vga, vga.attributeRegisters[colour]);
        }
    } else {
        image = {720, 400, std::vector<uint8_t>(720 * 400 * 3)};
        for (uint32_t y = 0; y < 400; ++y)
            for (uint32_t x = 0; x < 720; ++x) {
                uint32_t cell = (y / 16) * 80 + x / 9;
                uint8_t ch = vga.text[2 * cell], at = vga.text[2 * cell + 1];
                bool on = ch > 32 && (x % 9) < 7 && (y % 16) > 3 && (y % 16) < 13;
                put(image, y * 720 + x, vga, vga.attributeRegisters[on ? at & 15 : at >> 4 & 7]);
            }
    }
    return image;
}
