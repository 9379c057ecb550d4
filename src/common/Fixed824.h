#pragma once
#include <cstdint>

// A signed 32-bit number with 24 fraction bits: 1.0 is 2^24. Sums and differences
// wrap modulo 2^32, so they are done on the unsigned bits; limits are compared as
// unsigned values too.
using Fixed824 = int32_t;

constexpr Fixed824 kFixedOne = 1 << 24;

constexpr Fixed824 wrapAdd(Fixed824 a, Fixed824 b) {
    return static_cast<Fixed824>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

constexpr Fixed824 wrapSub(Fixed824 a, Fixed824 b) {
    return static_cast<Fixed824>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

// |v| as an unsigned value: the most negative number has magnitude 2^31.
constexpr uint32_t magnitude(Fixed824 v) {
    uint32_t bits = static_cast<uint32_t>(v);
    return v < 0 ? 0u - bits : bits;
}

// a·b as 8.24, a·b / 2^24 rounded half up, keeping the low 32 bits of the result.
constexpr Fixed824 roundedProduct(Fixed824 a, Fixed824 b) {
    int64_t product = static_cast<int64_t>(a) * b;
    return static_cast<Fixed824>(static_cast<uint32_t>(static_cast<uint64_t>((product + (1 << 23)) >> 24)));
}
