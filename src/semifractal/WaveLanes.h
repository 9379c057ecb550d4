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

// Only in a function whose target has AVX2 (a ymm register holds the lanes).
[[gnu::always_inline]] inline LaneVector<16> mulHigh(LaneVector<16> a, LaneVector<16> b) {
    LaneVector<16> high;
    asm("vpmulhuw %2, %1, %0" : "=x"(high) : "x"(a), "x"(b));
    return high;
}

// Only in a function whose target has AVX-512 BW (a zmm register holds the lanes).
[[gnu::always_inline]] inline LaneVector<32> mulHigh(LaneVector<32> a, LaneVector<32> b) {
    LaneVector<32> high;
    asm("vpmulhuw %2, %1, %0" : "=v"(high) : "v"(a), "v"(b));
    return high;
}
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
template <class L>
[[gnu::always_inline]] inline L higher(L a, L b) {
    return a > b ? a : b;
}

// waveAt(v) without the table. The index into the rising half is m = v XOR the sign
// of v spread over the lane (65535 − v on the falling half). Then
//   T[m] = ⌊(m·(65536 − m) + 8192) / 16384⌋ = 4m − round(m² / 2^14),
// as no square is 8192 modulo 16384. With a = 2m, a² = 4m²: its upper half is
// ⌊m² / 2^14⌋ and its bit 15 rounds. a − round(m²/2^14) lies between 0 and 16384, so
// only the last sum can pass 65535 (for m from 32678 on it would be 65536, which the
// table holds at 65535); adding at most 65535 − a keeps it there.
template <class L>
[[gnu::always_inline]] inline L waveAt(L v) {
    L m = v ^ signOf(v);
    L a = m + m;
    L rounded = mulHigh(a, a) + ((a * a) >> 15);
    return a + lower(a - rounded, ~a);
}

#pragma GCC diagnostic pop
