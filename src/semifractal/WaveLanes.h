#pragma once
#include <cstdint>

#if defined(__x86_64__) && !defined(__clang__)
#include <emmintrin.h>
#endif

// Vectors of 16-bit lanes in the compiler's vector types, and waveAt computed in
// them, for the first routine's vector rows (OrbitRowVector.cpp). LaneVector<n> has
// n lanes; each form of the rows takes the width of its target's registers (8 lanes
// for SSE2, 16 for AVX2 and elsewhere, 32 for AVX-512). On a target without vectors
// the compiler takes the lanes one by one.
//
// Every helper is a whole-vector operation, so that the form stays in vectors at any
// optimisation level: a loop over the lanes would leave the choice to the compiler's
// vectorizer, which some levels and versions leave out. They pass vectors by value and
// are always inlined, so the warning that such a call's ABI depends on the target does
// not apply.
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

// The upper half of each lane's 32-bit product. clang turns the widened product into
// its multiply-high at every optimisation (pmulhuw on x86, NEON's umull and shrn); gcc
// finds it, where it vectorizes, in the product taken lane by lane. On x86-64, gcc is
// given the instruction itself: SSE2's through its intrinsic, which every x86-64 has;
// the AVX2 and AVX-512 widths in one instruction written out, because their
// intrinsics would need the form's target on every helper they are inlined through,
// and gcc makes the widened product a 32-bit multiply.
template <class L>
[[gnu::always_inline]] inline L mulHigh(L a, L b) {
#if defined(__clang__)
    using Wide = typename LaneTypes<kLanesIn<L>>::Wide;
    Wide product = __builtin_convertvector(a, Wide) * __builtin_convertvector(b, Wide);
    return __builtin_convertvector(product >> 16, L);
#else
    L high;
    for (int i = 0; i < kLanesIn<L>; ++i) high[i] = static_cast<uint16_t>((uint32_t{a[i]} * b[i]) >> 16);
    return high;
#endif
}

#if defined(__x86_64__) && !defined(__clang__)
[[gnu::always_inline]] inline LaneVector<8> mulHigh(LaneVector<8> a, LaneVector<8> b) {
    return reinterpret_cast<LaneVector<8>>(_mm_mulhi_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}

// The AVX2 and AVX-512 widths in one instruction each, only in a function whose target
// has them (a ymm or zmm register holds the lanes). The second operand may stay in
// memory (a rate the registers have no room for).
#define LITTLEINTRO_LANE_INSTRUCTION(name, instruction, n, reg)                          \
    [[gnu::always_inline]] inline LaneVector<n> name(LaneVector<n> a, LaneVector<n> b) { \
        LaneVector<n> result;                                                            \
        asm(instruction " %2, %1, %0" : "=" reg(result) : reg(a), reg "m"(b));           \
        return result;                                                                   \
    }
LITTLEINTRO_LANE_INSTRUCTION(mulHigh, "vpmulhuw", 16, "x")
LITTLEINTRO_LANE_INSTRUCTION(mulHigh, "vpmulhuw", 32, "v")
#elif defined(__clang__) && defined(__wasm_simd128__)
typedef uint16_t HalfLanes __attribute__((vector_size(16)));
typedef uint32_t QuarterWideLanes __attribute__((vector_size(16)));

// The upper halves of the products of eight lanes, as the 16-bit words 1, 3, 5 …
// of two widened products of four (extmul_low, extmul_high and one shuffle).
[[gnu::always_inline]] inline HalfLanes mulHighOfHalves(HalfLanes a, HalfLanes b) {
    QuarterWideLanes low = __builtin_convertvector(__builtin_shufflevector(a, a, 0, 1, 2, 3), QuarterWideLanes) *
                           __builtin_convertvector(__builtin_shufflevector(b, b, 0, 1, 2, 3), QuarterWideLanes);
    QuarterWideLanes high = __builtin_convertvector(__builtin_shufflevector(a, a, 4, 5, 6, 7), QuarterWideLanes) *
                            __builtin_convertvector(__builtin_shufflevector(b, b, 4, 5, 6, 7), QuarterWideLanes);
    return __builtin_shufflevector(__builtin_bit_cast(HalfLanes, low), __builtin_bit_cast(HalfLanes, high), 1, 3, 5, 7,
                                   9, 11, 13, 15);
}

[[gnu::always_inline]] inline LaneVector<16> mulHigh(LaneVector<16> a, LaneVector<16> b) {
    HalfLanes low = mulHighOfHalves(__builtin_shufflevector(a, a, 0, 1, 2, 3, 4, 5, 6, 7),
                                    __builtin_shufflevector(b, b, 0, 1, 2, 3, 4, 5, 6, 7));
    HalfLanes high = mulHighOfHalves(__builtin_shufflevector(a, a, 8, 9, 10, 11, 12, 13, 14, 15),
                                     __builtin_shufflevector(b, b, 8, 9, 10, 11, 12, 13, 14, 15));
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
}
#endif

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

// The upper half of each lane's signed 32-bit product, rounded (pmulhrsw): with the
// lanes taken as signed, ⌊(a·b + 2^14) / 2^15⌋. Where the target has no such
// instruction, kHasRoundedProduct is false and waveAt does without it.
template <class L>
inline constexpr bool kHasRoundedProduct = false;

#if defined(__x86_64__) && !defined(__clang__)
[[gnu::always_inline]] inline LaneVector<8> addHeld(LaneVector<8> a, LaneVector<8> b) {
    return reinterpret_cast<LaneVector<8>>(_mm_adds_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}
[[gnu::always_inline]] inline LaneVector<8> subtractHeld(LaneVector<8> a, LaneVector<8> b) {
    return reinterpret_cast<LaneVector<8>>(_mm_subs_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}

LITTLEINTRO_LANE_INSTRUCTION(addHeld, "vpaddusw", 16, "x")
LITTLEINTRO_LANE_INSTRUCTION(subtractHeld, "vpsubusw", 16, "x")
LITTLEINTRO_LANE_INSTRUCTION(roundedProduct, "vpmulhrsw", 16, "x")
LITTLEINTRO_LANE_INSTRUCTION(addHeld, "vpaddusw", 32, "v")
LITTLEINTRO_LANE_INSTRUCTION(subtractHeld, "vpsubusw", 32, "v")
LITTLEINTRO_LANE_INSTRUCTION(roundedProduct, "vpmulhrsw", 32, "v")
#undef LITTLEINTRO_LANE_INSTRUCTION
template <>
inline constexpr bool kHasRoundedProduct<LaneVector<16>> = true;
template <>
inline constexpr bool kHasRoundedProduct<LaneVector<32>> = true;
#elif defined(__clang__) && defined(__wasm_simd128__)
typedef int16_t SignedHalfLanes __attribute__((vector_size(16)));

// q15mulr_sat saturates only −32768 · −32768, which waveAt never asks for.
[[gnu::always_inline]] inline SignedHalfLanes roundedProductOfHalves(HalfLanes a, HalfLanes b) {
    return __builtin_wasm_q15mulr_sat_s_i16x8(__builtin_bit_cast(SignedHalfLanes, a),
                                              __builtin_bit_cast(SignedHalfLanes, b));
}

[[gnu::always_inline]] inline LaneVector<16> roundedProduct(LaneVector<16> a, LaneVector<16> b) {
    SignedHalfLanes low = roundedProductOfHalves(__builtin_shufflevector(a, a, 0, 1, 2, 3, 4, 5, 6, 7),
                                                 __builtin_shufflevector(b, b, 0, 1, 2, 3, 4, 5, 6, 7));
    SignedHalfLanes high = roundedProductOfHalves(__builtin_shufflevector(a, a, 8, 9, 10, 11, 12, 13, 14, 15),
                                                  __builtin_shufflevector(b, b, 8, 9, 10, 11, 12, 13, 14, 15));
    return __builtin_bit_cast(LaneVector<16>,
                              __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}
template <>
inline constexpr bool kHasRoundedProduct<LaneVector<16>> = true;
#endif

// The upper half of each lane's signed product, ⌊a·b / 2^16⌋ with the lanes taken as
// signed (pmulhw), where waveAt has no rounded product.
template <class L>
[[gnu::always_inline]] inline L signedMulHigh(L a, L b) {
#if defined(__x86_64__) && !defined(__clang__)
    if constexpr (kLanesIn<L> == 8) {
        return reinterpret_cast<L>(_mm_mulhi_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
    }
#endif
#if defined(__clang__)
    using Signed = typename LaneTypes<kLanesIn<L>>::Signed;
    typedef int32_t SignedWide __attribute__((vector_size(4 * kLanesIn<L>)));
    SignedWide product = __builtin_convertvector(__builtin_convertvector(a, Signed), SignedWide) *
                         __builtin_convertvector(__builtin_convertvector(b, Signed), SignedWide);
    return __builtin_convertvector(__builtin_convertvector(product >> 16, Signed), L);
#else
    L high;
    for (int i = 0; i < kLanesIn<L>; ++i) {
        high[i] = static_cast<uint16_t>((int32_t{static_cast<int16_t>(a[i])} * static_cast<int16_t>(b[i])) >> 16);
    }
    return high;
#endif
}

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
