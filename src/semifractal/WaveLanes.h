#pragma once
#include <cstdint>

// Vectors of 16-bit lanes in the compiler's vector types, and waveAt computed in
// them, for the first routine's vector rows (RowLanes.h). LaneVector<n> has n lanes;
// each form of the rows takes the width of its target's registers (8 lanes for SSE2,
// 16 for AVX2 and elsewhere, 32 for AVX-512). On a target without vectors the
// compiler takes the lanes one by one.
//
// Every helper is a whole-vector operation, so that the form stays in vectors at any
// optimisation level: a loop over the lanes would leave the choice to the compiler's
// vectorizer, which some levels and versions leave out. They pass vectors by value and
// are always inlined, so the warning that such a call's ABI depends on the target does
// not apply.
//
// The operations whose best form is the compiler's and the target's own (the upper
// half of a product, signed or not, the held sums, the rounded product) are in the
// header of semifractal/lanes/ that the build names in LITTLEINTRO_LANES_H: g++ on
// x86-64 (GccX86Lanes.h) or elsewhere (GccLanes.h), clang for WebAssembly SIMD
// (ClangWasmLanes.h) or elsewhere (ClangLanes.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

template <int n>
struct LaneTypes {
    typedef uint16_t Lanes __attribute__((vector_size(2 * n)));
    typedef int16_t Signed __attribute__((vector_size(2 * n)));
    typedef uint32_t Wide __attribute__((vector_size(4 * n)));
};
template <int n>
using LaneVector = typename LaneTypes<n>::Lanes;
template <class L>
inline constexpr int kLanesIn = sizeof(L) / 2;

template <class L>
[[gnu::always_inline]] inline L splat(uint16_t value) {
    return L{} + value;
}

// Each lane's bit 15 spread over the lane (0 or FFFFh): an arithmetic shift.
template <class L>
[[gnu::always_inline]] inline L signOf(L v) {
    using Signed = typename LaneTypes<kLanesIn<L>>::Signed;
    return __builtin_convertvector(__builtin_convertvector(v, Signed) >> 15, L);
}

template <class L>
[[gnu::always_inline]] inline L lower(L a, L b) {
    return a < b ? a : b;
}

// The saturating sum and difference of each lane pair (paddusw and psubusw on x86):
// a + b held at 65535, and a − b held at 0.
template <class L>
[[gnu::always_inline]] inline L addHeld(L a, L b) {
    return a + lower(b, ~a);
}
template <class L>
[[gnu::always_inline]] inline L subtractHeld(L a, L b) {
    return a - lower(a, b);
}

// Whether the lanes header gives roundedProduct for L: the upper half of each lane's
// signed 32-bit product, rounded (pmulhrsw), with the lanes taken as signed
// ⌊(a·b + 2^14) / 2^15⌋. Where the target has no such instruction, waveAt does
// without it.
template <class L>
inline constexpr bool kHasRoundedProduct = false;

#include LITTLEINTRO_LANES_H

// waveAt(v) without the table. The index into the rising half is m = v XOR the sign
// of v spread over the lane (65535 − v on the falling half). With t = m − 16384,
//   T[m] = ⌊(m·(65536 − m) + 8192) / 16384⌋ = 49152 + 2t − round(t² / 2^14)
//        = 2m + (16384 − round(t² / 2^14)),
// as no square is 8192 modulo 16384. The rounded square is the rounded product of
// t and 2t (which both fit a signed lane), or else the signed upper half of (2t)²
// plus bit 15 of its lower half. It is at most 16384, so the second term is not
// negative, and the held sum passes 65535 only where the table holds it at 65535.
template <class L>
[[gnu::always_inline]] inline L waveAt(L v) {
    L m = v ^ signOf(v);
    L a = m + m;
    L twoT = a ^ 0x8000;
    L roundedSquare;
    if constexpr (kHasRoundedProduct<L>) {
        roundedSquare = roundedProduct(m - 16384, twoT);
    } else {
        roundedSquare = signedMulHigh(twoT, twoT) + ((twoT * twoT) >> 15);
    }
    return addHeld(a, splat<L>(16384) - roundedSquare);
}

#pragma GCC diagnostic pop
