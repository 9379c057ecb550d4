#pragma once
#include <cstdint>

#include "common/Divide64.h"
#include "realplane/SqrtGuessTable.h"

// The steps of fixedSqrt (realplane/FixedSqrt.h), for its two forms: the definition,
// whose every step divides (FixedSqrt.cpp), and the one for targets with 128-bit
// products, whose first step multiplies by a reciprocal (FixedSqrtWide.cpp). The
// build lists one of them.

// v is never 0 here; on a 386 this is one bsr.
inline uint32_t highestBit(uint32_t v) { return 31 - static_cast<uint32_t>(__builtin_clz(v)); }

// The divide of a Newton step takes m = n >> s in the upper half of a 64-bit
// dividend, s the smallest shift that makes m < x, which keeps the quotient within
// 32 bits. With p and q the highest bits of n and x, that is p − q or one more, or
// 0 where p < q.
inline uint32_t divideShift(uint32_t n, uint32_t highestOfN, uint32_t x) {
    uint32_t highestOfX = highestBit(x);
    if (highestOfN < highestOfX) return 0;
    uint32_t shift = highestOfN - highestOfX;
    return (n >> shift) >= x ? shift + 1 : shift;
}

// One Newton step: x ← ⌊(x + q + 1)/2⌋, q being n·2^24/x rounded half up as the
// divide sees it. The quotient ⌊(n >> shift)·2^32 / x⌋ is shifted right by 8 − shift,
// adding the last bit shifted out. Dividing (n >> shift)·2^(25 + shift), which is n
// with its low `shift` bits cleared, times 2^25, gives that quotient already shifted
// by 7 − shift (a floor of a floor is the floor): rounding half up is then one add
// and one shift.
inline uint32_t newtonStep(uint32_t n, uint32_t x, uint32_t shift) {
    uint32_t cleared = (n >> shift) << shift;
    uint32_t twiceQ = divide64by32(cleared >> 7, cleared << 25, x);
    return (x + ((twiceQ + 1) >> 1) + 1) >> 1;
}

// The first step from the estimate G[k], by the divide.
inline uint32_t newtonStepFromEstimate(uint32_t n, uint32_t k, uint32_t shift) {
    return newtonStep(n, kSqrtGuessTable[k], shift);
}

// The shift found for the last estimate still brings n >> shift below x, and is
// still the smallest that does. The estimates close in on the root, so this nearly
// always holds, and the divide need not wait for x's highest bit.
inline bool shiftStillFits(uint32_t n, uint32_t x, uint32_t shift) {
    return (n >> shift) < x && (shift == 0 || (n >> (shift - 1)) >= x);
}

// fixedSqrt with `firstStep` from the estimate G[k] of n's highest bit k, then two
// steps that divide.
template <uint32_t (*firstStep)(uint32_t n, uint32_t k, uint32_t shift)>
inline uint32_t newtonRoot(uint32_t n) {
    if (n == 0) return 0;
    uint32_t highestOfN = highestBit(n);
    uint32_t shift = divideShift(n, highestOfN, kSqrtGuessTable[highestOfN]);
    uint32_t x = firstStep(n, highestOfN, shift);
    for (int step = 1; step < 3; ++step) {
        if (__builtin_expect(!shiftStillFits(n, x, shift), 0)) shift = divideShift(n, highestOfN, x);
        x = newtonStep(n, x, shift);
    }
    return x;
}
