// The lane operations for clang with WebAssembly SIMD (WaveLanes.h, which includes
// this where the build names it): clang's, and for the sixteen lanes of the form the
// page takes, the upper halves of products from the extended multiplies, and the
// rounded product from q15mulr.
#pragma once

#include "semifractal/lanes/ClangLanes.h"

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
