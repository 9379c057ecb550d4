// The lane operations for clang (WaveLanes.h, which includes this where the build
// names it): the widened products, which clang turns into its multiply-high at every
// optimisation (pmulhuw and pmulhw on x86, NEON's umull and shrn).
#pragma once

// The upper half of each lane's 32-bit product.
template <class L>
[[gnu::always_inline]] inline L mulHigh(L a, L b) {
    using Wide = typename LaneTypes<kLanesIn<L>>::Wide;
    Wide product = __builtin_convertvector(a, Wide) * __builtin_convertvector(b, Wide);
    return __builtin_convertvector(product >> 16, L);
}

// The upper half of each lane's signed product, ⌊a·b / 2^16⌋ with the lanes taken as
// signed (pmulhw), where waveAt has no rounded product.
template <class L>
[[gnu::always_inline]] inline L signedMulHigh(L a, L b) {
    using Signed = typename LaneTypes<kLanesIn<L>>::Signed;
    typedef int32_t SignedWide __attribute__((vector_size(4 * kLanesIn<L>)));
    SignedWide product = __builtin_convertvector(__builtin_convertvector(a, Signed), SignedWide) *
                         __builtin_convertvector(__builtin_convertvector(b, Signed), SignedWide);
    return __builtin_convertvector(__builtin_convertvector(product >> 16, Signed), L);
}
