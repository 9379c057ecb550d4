#pragma once
#include <cstdint>

#include "semifractal/WaveTable.h"

// The total variation of an 18-step orbit of v ← r·v·(1 − v) from start value p,
// the rate following the pattern A, B, A, B, B, B three times. Rates are unsigned
// 16-bit multipliers (the wave already carries the factor 4). Below 18·65536.
uint32_t orbitMeasure(const WaveTable& table, uint16_t rateA, uint16_t rateB, uint16_t start);

// A palette index from a measure: ⌊q·50000 / 2^23⌋ mod 256 with
// q = ⌊max(0, s − 4706) / 16⌋ mod 65536.
uint8_t measureToColour(uint32_t measure);
