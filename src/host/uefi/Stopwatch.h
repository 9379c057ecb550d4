#pragma once
#include <cstdint>

// The processor's time-stamp counter, for the figures of --pace-report: read in a
// few instructions at any read of the port, and turned into seconds once at the end
// against the boot services' Stall.
inline uint64_t stamp() { return __builtin_ia32_rdtsc(); }

// Counter ticks a second, measured over a tenth of a second.
double stampsPerSecond();
