#pragma once
#include <cstdint>

// The 256 colour registers of mode 13h: red, green and blue for each, 768 bytes.
// As stored, the components are 8-bit; the colour registers take 6 bits.
struct Palette {
    static constexpr uint16_t kEntries = 256;
    uint8_t rgb[3 * kEntries];
};
