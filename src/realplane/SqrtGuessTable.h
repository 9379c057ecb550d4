#pragma once
#include <cstdint>

// First estimates for the square root, by the position k of the input's highest set
// bit. From k = 2 on, G[k] lies within 1 of √(1.5·2^k·2^24), the root at the middle
// of its range. The last entry is for N = 2^31 alone, which only a difference of
// exactly −2^31 can give: its estimate is its own root, ⌊√2^55⌋, which the Newton
// steps keep (a mid-range estimate would land 5 units off after three steps).
inline constexpr uint32_t kSqrtGuessTable[32] = {
    4096,     6476,     10033,    14189,    20066,    28378,    40132,    56756,     80265,     113512,    160530,
    227023,   321060,   454047,   642119,   908093,   1284238,  1816187,  2568476,   3632374,   5136952,   7264748,
    10273905, 14529495, 20547809, 29058991, 41095618, 58117981, 82191237, 116235962, 164382474, 189812531,
};
