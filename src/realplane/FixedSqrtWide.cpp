// fixedSqrt where the target has 128-bit products (hosts and the page; the build
// lists this in place of FixedSqrt.cpp): the first step multiplies by a reciprocal.
#include "realplane/FixedSqrt.h"

#include "realplane/NewtonRoot.h"

namespace {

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
uint32_t newtonStepByReciprocal(uint32_t n, uint32_t k, uint32_t shift) {
    uint32_t x = kSqrtGuessTable[k];
    uint64_t dividend = static_cast<uint64_t>((n >> shift) << shift) << 25;
    uint64_t twiceQ = static_cast<uint64_t>((static_cast<unsigned __int128>(dividend) * kReciprocals.of[k]) >> 64);
    if (twiceQ * x > dividend) --twiceQ;
    return (x + ((static_cast<uint32_t>(twiceQ) + 1) >> 1) + 1) >> 1;
}

}  // namespace

uint32_t fixedSqrt(uint32_t n) { return newtonRoot<newtonStepByReciprocal>(n); }
