#include "realplane/FixedSqrt.h"

#include "common/Divide64.h"
#include "realplane/SqrtGuessTable.h"

namespace {

// v is never 0 here; on a 386 this is one bsr.
uint32_t highestBit(uint32_t v) { return 31 - static_cast<uint32_t>(__builtin_clz(v)); }

// The divide of a Newton step takes m = n >> s in the upper half of a 64-bit
// dividend, s the smallest shift that makes m < x, which keeps the quotient within
// 32 bits. With p and q the highest bits of n and x, that is p − q or one more, or
// 0 where p < q.
uint32_t divideShift(uint32_t n, uint32_t highestOfN, uint32_t x) {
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
uint32_t newtonStep(uint32_t n, uint32_t x, uint32_t shift) {
    uint32_t cleared = (n >> shift) << shift;
    uint32_t twiceQ = divide64by32(cleared >> 7, cleared << 25, x);
    return (x + ((twiceQ + 1) >> 1) + 1) >> 1;
}

#if defined(__SIZEOF_INT128__)
// ⌈2^64 / G[k]⌉ for each estimate.
struct Reciprocals {
    uint64_t of[32];
};
constexpr Reciprocals kReciprocals = [] {
    Reciprocals r{};
    for (int k = 0; k < 32; ++k) r.of[k] = ~uint64_t{0} / kSqrtGuessTable[k] + 1;
    return r;
}();

// The first step, whose x is the estimate G[k]: the divide becomes a multiply by
// its reciprocal. The dividend D is below 2^57, so D·⌈2^64/G⌉ / 2^64 exceeds D/G by
// less than 2^−7 and the product's upper half is the quotient or one more; one more
// multiply tells which.
uint32_t firstNewtonStep(uint32_t n, uint32_t k, uint32_t shift) {
    uint32_t x = kSqrtGuessTable[k];
    uint64_t dividend = static_cast<uint64_t>((n >> shift) << shift) << 25;
    uint64_t twiceQ = static_cast<uint64_t>((static_cast<unsigned __int128>(dividend) * kReciprocals.of[k]) >> 64);
    if (twiceQ * x > dividend) --twiceQ;
    return (x + ((static_cast<uint32_t>(twiceQ) + 1) >> 1) + 1) >> 1;
}
#endif

// The shift found for the last estimate still brings n >> shift below x, and is
// still the smallest that does. The estimates close in on the root, so this nearly
// always holds, and the divide need not wait for x's highest bit.
bool shiftStillFits(uint32_t n, uint32_t x, uint32_t shift) {
    return (n >> shift) < x && (shift == 0 || (n >> (shift - 1)) >= x);
}

}  // namespace

uint32_t fixedSqrt(uint32_t n) {
    if (n == 0) return 0;
    uint32_t highestOfN = highestBit(n);
    uint32_t x = kSqrtGuessTable[highestOfN];
    // A shift of 31 never fits (n >> 30 is at most 2, below every estimate), so the
    // first step finds its own.
    uint32_t shift = 31;
    for (int step = 0; step < 3; ++step) {
        if (__builtin_expect(!shiftStillFits(n, x, shift), 0)) shift = divideShift(n, highestOfN, x);
#if defined(__SIZEOF_INT128__)
        x = step == 0 ? firstNewtonStep(n, highestOfN, shift) : newtonStep(n, x, shift);
#else
        x = newtonStep(n, x, shift);
#endif
    }
    return x;
}
