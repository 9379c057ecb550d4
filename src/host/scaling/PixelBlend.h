#pragma once
#include <cstdint>
#include <cstring>

// The blend of the smooth filters, (first × (256 − weight) + second × weight) / 256
// in each byte, for 0x00RRGGBB words and a canvas's R, G, B, FFh alike.

// Red and blue, then green, each weighted at once: no field can carry into the next.
// The top byte (0, or FFh in both pixels) stays.
inline uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
    return redBlue | green | (a & 0xFF000000);
}

// The same over a whole row, byte by byte in 16 bits, which vectorizes.
inline void blendRow(uint32_t* out, const uint32_t* a, const uint32_t* b, int pixels, uint32_t weight) {
    auto* to = reinterpret_cast<uint8_t*>(out);
    const auto* first = reinterpret_cast<const uint8_t*>(a);
    const auto* second = reinterpret_cast<const uint8_t*>(b);
    uint16_t keep = static_cast<uint16_t>(256 - weight);
    auto take = static_cast<uint16_t>(weight);
    for (int i = 0; i < 4 * pixels; ++i) {
        to[i] = static_cast<uint8_t>((first[i] * keep + second[i] * take) >> 8);
    }
}

// blendRow in 16-bit lanes, sixteen bytes at a time (the sum is at most 255 × 256):
// for WebAssembly, where the compiler widens blendRow's bytes to 32-bit lanes and
// goes four at a time. (gcc vectorizes blendRow itself better for x86.)
inline void blendRowInLanes(uint32_t* out, const uint32_t* a, const uint32_t* b, int pixels, uint32_t weight) {
    using Bytes = uint8_t __attribute__((vector_size(16)));
    using Lanes = uint16_t __attribute__((vector_size(32)));
    auto* to = reinterpret_cast<uint8_t*>(out);
    const auto* first = reinterpret_cast<const uint8_t*>(a);
    const auto* second = reinterpret_cast<const uint8_t*>(b);
    const auto keep = static_cast<uint16_t>(256 - weight);
    const auto take = static_cast<uint16_t>(weight);
    const int bytes = 4 * pixels;
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        Bytes x, y;
        std::memcpy(&x, first + i, 16);
        std::memcpy(&y, second + i, 16);
        Lanes sum = __builtin_convertvector(x, Lanes) * keep + __builtin_convertvector(y, Lanes) * take;
        Bytes blended = __builtin_convertvector(sum >> 8, Bytes);
        std::memcpy(to + i, &blended, 16);
    }
    for (; i < bytes; ++i) to[i] = static_cast<uint8_t>((first[i] * keep + second[i] * take) >> 8);
}
