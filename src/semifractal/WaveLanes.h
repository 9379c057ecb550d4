#pragma once
#include <cstdint>

// Sixteen 16-bit lanes in one of the compiler's vector types, and waveAt computed in
// them, for the first routine's vector rows (OrbitRowVector.cpp). On a target without
// vectors the compiler takes the lanes one by one.
//
// The helpers pass vectors by value and are always inlined, so the warning that such
// a call's ABI depends on the target does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

constexpr int kLaneCount = 16;
typedef uint16_t Lanes __attribute__((vector_size(2 * kLaneCount)));
typedef int16_t SignedLanes __attribute__((vector_size(2 * kLaneCount)));

[[gnu::always_inline]] inline Lanes splat(uint16_t value) { return Lanes{} + value; }

typedef uint32_t WideLanes __attribute__((vector_size(4 * kLaneCount)));
typedef uint16_t HalfLanes __attribute__((vector_size(kLaneCount)));
typedef uint32_t QuarterWideLanes __attribute__((vector_size(kLaneCount)));

// The upper halves of the products of eight lanes, as the 16-bit words 1, 3, 5 …
// of two widened products of four.
[[gnu::always_inline]] inline HalfLanes mulHighOfHalves(HalfLanes a, HalfLanes b) {
    QuarterWideLanes low = __builtin_convertvector(__builtin_shufflevector(a, a, 0, 1, 2, 3), QuarterWideLanes) *
                           __builtin_convertvector(__builtin_shufflevector(b, b, 0, 1, 2, 3), QuarterWideLanes);
    QuarterWideLanes high = __builtin_convertvector(__builtin_shufflevector(a, a, 4, 5, 6, 7), QuarterWideLanes) *
                            __builtin_convertvector(__builtin_shufflevector(b, b, 4, 5, 6, 7), QuarterWideLanes);
    return __builtin_shufflevector(__builtin_bit_cast(HalfLanes, low), __builtin_bit_cast(HalfLanes, high), 1, 3, 5, 7,
                                   9, 11, 13, 15);
}

// The upper half of each lane's 32-bit product, in the form each compiler turns into
// its multiply-high: gcc sees it in the product taken lane by lane (pmulhuw on x86),
// clang in the widened product (pmulhuw, NEON's umull and shrn), and for WebAssembly
// in products of four lanes (extmul_low, extmul_high and one shuffle).
[[gnu::always_inline]] inline Lanes mulHigh(Lanes a, Lanes b) {
#if defined(__clang__) && defined(__wasm_simd128__)
    HalfLanes low = mulHighOfHalves(__builtin_shufflevector(a, a, 0, 1, 2, 3, 4, 5, 6, 7),
                                    __builtin_shufflevector(b, b, 0, 1, 2, 3, 4, 5, 6, 7));
    HalfLanes high = mulHighOfHalves(__builtin_shufflevector(a, a, 8, 9, 10, 11, 12, 13, 14, 15),
                                     __builtin_shufflevector(b, b, 8, 9, 10, 11, 12, 13, 14, 15));
    return __builtin_shufflevector(low, high, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
#elif defined(__clang__)
    WideLanes product = __builtin_convertvector(a, WideLanes) * __builtin_convertvector(b, WideLanes);
    return __builtin_convertvector(product >> 16, Lanes);
#else
    Lanes high;
    for (int i = 0; i < kLaneCount; ++i) high[i] = static_cast<uint16_t>((uint32_t{a[i]} * b[i]) >> 16);
    return high;
#endif
}

[[gnu::always_inline]] inline Lanes lower(Lanes a, Lanes b) { return a < b ? a : b; }
[[gnu::always_inline]] inline Lanes higher(Lanes a, Lanes b) { return a > b ? a : b; }

// waveAt(v) without the table. The index into the rising half is m = v XOR the sign
// of v spread over the lane (65535 − v on the falling half). Then
//   T[m] = ⌊(m·(65536 − m) + 8192) / 16384⌋ = 4m − round(m² / 2^14),
// as no square is 8192 modulo 16384. With a = 2m, a² = 4m²: its upper half is
// ⌊m² / 2^14⌋ and its bit 15 rounds. a − round(m²/2^14) lies between 0 and 16384, so
// only the last sum can pass 65535 (for m from 32678 on it would be 65536, which the
// table holds at 65535); adding at most 65535 − a keeps it there.
[[gnu::always_inline]] inline Lanes waveAt(Lanes v) {
    Lanes m = v ^ __builtin_convertvector(__builtin_convertvector(v, SignedLanes) >> 15, Lanes);
    Lanes a = m + m;
    Lanes rounded = mulHigh(a, a) + ((a * a) >> 15);
    return a + lower(a - rounded, ~a);
}

#pragma GCC diagnostic pop
