#pragma once
#include <cstdint>

// The first routine's colours: 256 entries of 8-bit red, green and blue from three
// cosine waves, computed at build time by tools/palettegen.cpp. Entry 0 is never
// loaded: colour register 0 keeps the mode's black.
inline constexpr uint8_t kSemiFractalPalette[768] = {
#include "SemiFractalPaletteData.inc"
};
