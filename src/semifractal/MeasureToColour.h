#pragma once
#include <cstdint>

// A palette index from a measure: ⌊q·50000 / 2^23⌋ mod 256 with
// q = ⌊max(0, s − 4706) / 16⌋ mod 65536. Inline: the frame calls it for every pixel.
inline uint8_t measureToColour(uint32_t measure) {
    uint32_t t = measure >= 4706 ? measure - 4706 : 0;
    uint32_t q = (t >> 4) & 0xFFFF;
    return static_cast<uint8_t>((q * 50000) >> 23);
}
