#pragma once
#include <cstdint>

#include "semifractal/WaveTable.h"

// The total variation of an 18-step orbit of v ← r·v·(1 − v) from start value p,
// the rate following the pattern A, B, A, B, B, B three times. Rates are unsigned
// 16-bit multipliers (the wave already carries the factor 4). Below 18·65536.
uint32_t orbitMeasure(const WaveTable& table, uint16_t rateA, uint16_t rateB, uint16_t start);
