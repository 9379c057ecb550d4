#include "platform/emulated/VgaDefaultColours.h"

#include "platform/emulated/Vga.h"

// What the VGA BIOS loads on a mode set.
//
// The 16-colour modes (03h, 12h) keep EGA compatibility: the DAC's first 64
// registers hold the EGA's 64 colours, where bits 0-2 of the register number are
// blue, green and red at 2/3 intensity (42) and bits 3-5 the same at 1/3 (21);
// the attribute registers pick the 16 standard colours out of them. Colour 6 is
// 14h (red 42, green 21: brown), not 06h (dark yellow), as on the EGA.
//
// Mode 13h uses the DAC directly, loaded with the standard 256-colour table.
namespace {

constexpr uint8_t kEgaAttributes[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                        0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

void setDac(Vga& vga, uint32_t reg, uint8_t red, uint8_t green, uint8_t blue) {
    vga.dac[3 * reg] = red;
    vga.dac[3 * reg + 1] = green;
    vga.dac[3 * reg + 2] = blue;
}

// Sets DAC register `reg` to the EGA colour `ega` (00h-3Fh, bits rgbRGB).
void setEgaColour(Vga& vga, uint32_t reg, uint32_t ega) {
    auto level = [ega](uint32_t bit) {
        return static_cast<uint8_t>(42 * (ega >> bit & 1) + 21 * (ega >> (bit + 3) & 1));
    };
    setDac(vga, reg, level(2), level(1), level(0));
}

void loadEgaColours(Vga& vga) {
    for (uint32_t reg = 0; reg < 64; ++reg) setEgaColour(vga, reg, reg);
    for (uint32_t i = 0; i < 16; ++i) vga.attributeRegisters[i] = kEgaAttributes[i];
}

// One block of 24 hues round the colour wheel (blue, magenta, red, yellow, green,
// cyan), each step moving one component through the five levels.
void loadHueBlock(Vga& vga, uint32_t first, const uint8_t (&level)[5]) {
    const uint8_t lo = level[0], hi = level[4];
    for (uint32_t step = 0; step < 4; ++step) {
        const uint8_t up = level[step], down = level[4 - step];
        setDac(vga, first + step, up, lo, hi);         // blue → magenta: red rises
        setDac(vga, first + 4 + step, hi, lo, down);   // magenta → red: blue falls
        setDac(vga, first + 8 + step, hi, up, lo);     // red → yellow: green rises
        setDac(vga, first + 12 + step, down, hi, lo);  // yellow → green: red falls
        setDac(vga, first + 16 + step, lo, hi, up);    // green → cyan: blue rises
        setDac(vga, first + 20 + step, lo, down, hi);  // cyan → blue: green falls
    }
}

void loadVga256Colours(Vga& vga) {
    // 0-15: the 16 standard colours, as the EGA mapping gives them.
    for (uint32_t i = 0; i < 16; ++i) {
        setEgaColour(vga, i, kEgaAttributes[i]);
        vga.attributeRegisters[i] = static_cast<uint8_t>(i);
    }
    // 16-31: a grey ramp.
    constexpr uint8_t kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    for (uint32_t i = 0; i < 16; ++i) setDac(vga, 16 + i, kGreys[i], kGreys[i], kGreys[i]);
    // 32-247: three intensities, each at high, medium and low saturation.
    constexpr uint8_t kLevels[9][5] = {
        {0, 16, 31, 47, 63},  {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63}, {0, 7, 14, 21, 28},   {14, 17, 21, 24, 28},
        {20, 22, 24, 26, 28}, {0, 4, 8, 12, 16},    {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
    };
    for (uint32_t block = 0; block < 9; ++block) loadHueBlock(vga, 32 + 24 * block, kLevels[block]);
    // 248-255 stay black.
}

}  // namespace

void loadDefaultColours(Vga& vga) {
    vga.dac.fill(0);
    if (vga.mode == 0x13) {
        loadVga256Colours(vga);
    } else {
        loadEgaColours(vga);
    }
}
