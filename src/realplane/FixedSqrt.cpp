#include "realplane/FixedSqrt.h"

#include "common/Divide64.h"
#include "realplane/SqrtGuessTable.h"

namespace {

// v is never 0 here; on a 386 this is one bsr.
uint32_t highestBit(uint32_t v) { return 31 - static_cast<uint32_t>(__builtin_clz(v)); }

// One Newton step: x ← ⌊(x + q + 1)/2⌋ with q = n·2^24/x rounded half up. The divide
// takes m = n >> s in the upper half of a 64-bit dividend; s is chosen so that m < x,
// which keeps the quotient within 32 bits. The quotient is m·2^32/x, so q is that
// shifted right by 8 − s, adding the last bit shifted out.
uint32_t newtonStep(uint32_t n, uint32_t x) {
    uint32_t p = highestBit(n);
    uint32_t q = highestBit(x);
    uint32_t shift = 0;
    if (p >= q) {
        shift = p - q;
        if ((n >> shift) >= x) ++shift;
    }
    uint32_t quotient = divide64by32(n >> shift, 0, x);
    uint32_t drop = 8 - shift;
    uint32_t rounded = (quotient >> drop) + ((quotient >> (drop - 1)) & 1);
    return (x + rounded + 1) >> 1;
}

}  // namespace

uint32_t fixedSqrt(uint32_t n) {
    if (n == 0) return 0;
    uint32_t x = kSqrtGuessTable[highestBit(n)];
    x = newtonStep(n, x);
    x = newtonStep(n, x);
    return newtonStep(n, x);
}
