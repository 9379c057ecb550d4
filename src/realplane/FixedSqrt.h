#pragma once
#include <cstdint>

// The root of a non-negative 8.24 value, as 8.24: about √(n·2^24), within 4 units.
// A table estimate by the highest set bit, then three Newton steps rounded half up.
uint32_t fixedSqrt(uint32_t n);
