#pragma once
#include <cstdint>

// The one 64-by-32-bit division: ⌊(high·2^32 + low) / divisor⌋, for a quotient that
// fits in 32 bits (the caller keeps high below divisor). On DOS it is a single divl,
// since a 64-bit '/' would call a libgcc helper that a .COM does not have.
inline uint32_t divide64by32(uint32_t high, uint32_t low, uint32_t divisor) {
#if defined(LITTLEINTRO_DOS)
    uint32_t quotient, remainder;
    asm("divl %4" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), "rm"(divisor) : "cc");
    return quotient;
#else
    uint64_t dividend = (static_cast<uint64_t>(high) << 32) | low;
    return static_cast<uint32_t>(dividend / divisor);
#endif
}
