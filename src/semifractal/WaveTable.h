#pragma once
#include <cstdint>

#include "flow/WorkBuffer.h"

// The rising half of 4·t·(1 − t) on a 16-bit scale: 32,768 entries
// T[i] = min(65535, ⌊(i·(65536 − i) + 8192) / 16384⌋), low byte first, in the first
// 65,536 bytes of the work buffer.
struct WaveTable {
    static constexpr uint16_t kEntries = 32768;
    FarMemory memory;

    uint16_t entry(uint16_t i) const { return memory.load16(static_cast<uint16_t>(2 * i)); }

    // The whole wave, read through the table: T[v] on the rising half, T[65535 − v]
    // on the falling one. The mirror index is 65535 − v, so the top of the wave is
    // held twice: waveAt(32767) = waveAt(32768) = 65535.
    uint16_t waveAt(uint16_t v) const { return entry(v < kEntries ? v : static_cast<uint16_t>(65535 - v)); }
};

WaveTable buildWaveTable(WorkBuffer workBuffer);
