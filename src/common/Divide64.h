#pragma once
#include <cstdint>

// The one 64-by-32-bit division: ⌊(high·2^32 + low) / divisor⌋, for a quotient that
// fits in 32 bits (the caller keeps high below divisor). LITTLE.COM has none: a
// 64-bit '/' would call a libgcc helper that a .COM does not have, and its roots are
// its own, each divide a single divl (platform/dos/PlotOrbit386.cpp), so its build
// leaves out fixedSqrt, the one caller of this.
inline uint32_t divide64by32(uint32_t high, uint32_t low, uint32_t divisor) {
    uint64_t dividend = (static_cast<uint64_t>(high) << 32) | low;
    return static_cast<uint32_t>(dividend / divisor);
}
