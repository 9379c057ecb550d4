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

// The upper half of each lane's 32-bit product. Written lane by lane, which the
// compilers recognise as one multiply-high instruction (pmulhuw on x86).
[[gnu::always_inline]] inline Lanes mulHigh(Lanes a, Lanes b) {
    Lanes high;
    for (int i = 0; i < kLaneCount; ++i) high[i] = static_cast<uint16_t>((uint32_t{a[i]} * b[i]) >> 16);
    return high;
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
