#pragma once

#include <cstdint>

#include "semifractal/OrbitRow.h"

// The measures of a row, orbitMeasure(table, rateA, firstRateB + 120·c, start) for
// c = 0 … 79, sixteen to a vector; paintRowVector colours them.
void measureRowVector(OrbitRow row, uint32_t* measures);

// The vector row's forms on x86-64, where one binary must run on any processor:
// measureRowVector and paintRowVector run the AVX2 form where the processor has
// AVX2, the SSE2 form (which every x86-64 has) elsewhere. All are here so that tests
// can run each one.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LITTLEINTRO_X86_ROW_FORMS 1
void measureRowSse2(OrbitRow row, uint32_t* measures);
void measureRowAvx2(OrbitRow row, uint32_t* measures);
void paintRowSse2(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row);
void paintRowAvx2(IndexedFrame frame, uint16_t pixel, const WaveTable& table, OrbitRow row);
bool processorHasAvx2();
#endif
