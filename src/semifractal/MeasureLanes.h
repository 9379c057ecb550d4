#pragma once
#include <cstdint>

#include "semifractal/WaveLanes.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

// Orbit measures in 16-bit lanes. A measure, the sum of up to 18 changes of up to
// 65535, needs more than 16 bits: each lane keeps the sum modulo 2^16 and, beside
// it, the sum U of each change's upper byte (at most 18·255). The measure is then
// 256·U + L with L = (sum − 256·U) mod 2^16, which lies below 18·256.
template <class L>
struct LaneMeasures {
    L sum{};
    L upperBytes{};

    [[gnu::always_inline]] void add(L change) {
        sum += change;
        upperBytes += change >> 8;
    }

    [[gnu::always_inline]] L low() const { return sum - (upperBytes << 8); }

    [[gnu::always_inline]] void store(uint32_t* measures) const {
        L l = low();
        for (int i = 0; i < kLanesIn<L>; ++i) measures[i] = (uint32_t{upperBytes[i]} << 8) + l[i];
    }

    // measureToColour in the lanes. With S = 256·U + L, the q of measureToColour is
    //   ⌊(S − 4706)/16⌋ mod 2^16 = (16·U + ⌊(L − 4706)/16⌋) mod 2^16,
    // the floor of a negative number being an arithmetic shift. S is below 4706 only
    // where U ≤ 18, and then the same sum, with U held at 19, is small enough to be
    // negative as a signed lane; held at 19 it is positive wherever U ≥ 19. The
    // index is then the upper half of q·50000, shifted by 7, taken modulo 256.
    [[gnu::always_inline]] L colours() const {
        using Signed = typename LaneTypes<kLanesIn<L>>::Signed;
        L fraction = __builtin_convertvector(__builtin_convertvector(low() - 4706, Signed) >> 4, L);
        L q = (upperBytes << 4) + fraction;
        L small = (lower(upperBytes, splat<L>(19)) << 4) + fraction;
        q &= ~signOf(small);
        return (mulHigh(q, splat<L>(50000)) >> 7) & 0xFF;
    }
};

#pragma GCC diagnostic pop
