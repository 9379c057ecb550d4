// The lane operations for g++ (WaveLanes.h, which includes this where the build names
// it): the upper halves of products taken lane by lane, which gcc turns into the
// target's multiply-high where it vectorizes.
#pragma once

// The upper half of each lane's 32-bit product.
template <class L>
[[gnu::always_inline]] inline L mulHigh(L a, L b) {
    L high;
    for (int i = 0; i < kLanesIn<L>; ++i) high[i] = static_cast<uint16_t>((uint32_t{a[i]} * b[i]) >> 16);
    return high;
}

// The upper half of each lane's signed product, ⌊a·b / 2^16⌋ with the lanes taken as
// signed (pmulhw), where waveAt has no rounded product.
template <class L>
[[gnu::always_inline]] inline L signedMulHigh(L a, L b) {
    L high;
    for (int i = 0; i < kLanesIn<L>; ++i) {
        high[i] = static_cast<uint16_t>((int32_t{static_cast<int16_t>(a[i])} * static_cast<int16_t>(b[i])) >> 16);
    }
    return high;
}
