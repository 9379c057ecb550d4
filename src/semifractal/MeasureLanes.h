#pragma once
#include <cstdint>

#include "semifractal/WaveLanes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Orbit measures in 16-bit lanes. The measure is the total variation of the orbit,
// and the rises less the falls telescope to the last value less the start, so
//   S = Σ|v′ − v| = (v₁₈ − P) + 2·F,   F = Σ(v − v′)⁺, the sum of the falls.
// F, up to 18 falls of up to 65535, needs more than 16 bits: each lane keeps the sum
// modulo 2^16 and, beside it, the sum U of each added fall's upper byte. F is then
// 256·U + L with L = (sum − 256·U) mod 2^16, which lies below 256 times the number
// of additions.
template <class L>
struct LaneFalls {
    L sum{};
    L upperBytes{};

    [[gnu::always_inline]] void add(L falls) {
        sum += falls;
        upperBytes += falls >> 8;
    }

    [[gnu::always_inline]] L low() const { return sum - (upperBytes << 8); }
};

template <class L>
struct LaneMeasures {
    LaneFalls<L> falls;
    L last;
    L start;

    [[gnu::always_inline]] void store(uint32_t* measures) const {
        L l = falls.low();
        for (int i = 0; i < kLanesIn<L>; ++i) {
            measures[i] = 2 * ((uint32_t{falls.upperBytes[i]} << 8) + l[i]) + last[i] - start[i];
        }
    }

    // measureToColour in the lanes. With S = 512·U + 2·L + v₁₈ − P, and v₁₈ and P
    // split into their upper 12 bits and lower 4 (4706 = 16·294 + 2), the q of
    // measureToColour is
    //   ⌊(S − 4706)/16⌋ = 32·U + (v₁₈ >> 4) − (P >> 4) − 294 + ⌊(2·L + v₁₈ mod 16 − P mod 16 − 2)/16⌋,
    // the last floor of a small number that may be negative (an arithmetic shift),
    // and q is that modulo 2^16 when it is not negative, else 0. It is negative only
    // where 32·U stays below 4,392, and then the same sum with U held at 256 is exact
    // and fits a signed lane; held at 256 it is positive wherever U passes 256. The
    // index is then the upper half of q·50000, shifted by 7, taken modulo 256.
    [[gnu::always_inline]] L colours() const {
        using Signed = typename LaneTypes<kLanesIn<L>>::Signed;
        L nibbles = (falls.low() << 1) + (last & 15) - (start & 15) - 2;
        L fraction = __builtin_convertvector(__builtin_convertvector(nibbles, Signed) >> 4, L);
        L rest = (last >> 4) - (start >> 4) - 294 + fraction;
        L q = (falls.upperBytes << 5) + rest;
        L small = (lower(falls.upperBytes, splat<L>(256)) << 5) + rest;
        q &= ~signOf(small);
        return (mulHigh(q, splat<L>(50000)) >> 7) & 0xFF;
    }
};

#pragma GCC diagnostic pop
