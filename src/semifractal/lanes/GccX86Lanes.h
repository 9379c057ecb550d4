// The lane operations for g++ on x86-64 (WaveLanes.h, which includes this where the
// build names it). gcc makes a widened product a 32-bit multiply, so it is given the
// instructions themselves: SSE2's through their intrinsics, which every x86-64 has;
// the AVX2 and AVX-512 widths in one instruction each written out, because their
// intrinsics would need the form's target on every helper they are inlined through.
// The other widths take g++'s lane-by-lane forms.
#pragma once
#include <emmintrin.h>

#include "semifractal/lanes/GccLanes.h"

[[gnu::always_inline]] inline LaneVector<8> mulHigh(LaneVector<8> a, LaneVector<8> b) {
    return reinterpret_cast<LaneVector<8>>(_mm_mulhi_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}
[[gnu::always_inline]] inline LaneVector<8> signedMulHigh(LaneVector<8> a, LaneVector<8> b) {
    return reinterpret_cast<LaneVector<8>>(_mm_mulhi_epi16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}
[[gnu::always_inline]] inline LaneVector<8> addHeld(LaneVector<8> a, LaneVector<8> b) {
    return reinterpret_cast<LaneVector<8>>(_mm_adds_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
}
[[gnu::always_inline]] inline LaneVector<8> subtractHeld(LaneVector<8> a, LaneVector<8> b) {
    return reinterpret_cast<LaneVector<8>>(_mm_subs_epu16(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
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
