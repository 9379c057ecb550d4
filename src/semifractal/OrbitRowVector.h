#pragma once

#include <cstdint>

#include "semifractal/OrbitRow.h"

// The measures of a pair of rows: measures[80·k + c] is
// orbitMeasure(table, rateA, firstRateB + 120·c, start) of row k. paintRows
// colours them.
void measureRowsVector(const RowPair& rows, uint32_t* measures);

// The vector rows' forms on x86-64, where one binary must run on any processor:
// measureRowsVector and paintRows run the AVX-512 form where the processor has
// AVX-512 BW and VL, else the AVX2 form where it has AVX2, else the SSE2 form (which
// every x86-64 has). All are here so that tests can run each one.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define LITTLEINTRO_X86_ROW_FORMS 1
void measureRowsSse2(const RowPair& rows, uint32_t* measures);
void measureRowsAvx2(const RowPair& rows, uint32_t* measures);
void measureRowsAvx512(const RowPair& rows, uint32_t* measures);
void paintRowsSse2(IndexedFrame frame, const WaveTable& table, const RowPair& rows);
void paintRowsAvx2(IndexedFrame frame, const WaveTable& table, const RowPair& rows);
void paintRowsAvx512(IndexedFrame frame, const WaveTable& table, const RowPair& rows);
bool processorHasAvx2();
bool processorHasAvx512();
#endif
