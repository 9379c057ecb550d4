#include "semifractal/WaveTable.h"

WaveTable buildWaveTable(WorkBuffer workBuffer) {
    WaveTable table{workBuffer.memory};
    for (uint32_t i = 0; i < WaveTable::kEntries; ++i) {
        // p stays below 2^30, so bits 14 to 29 hold the whole quotient; bit 13 rounds.
        uint32_t p = i * (65536 - i);
        uint32_t entry = (p >> 14) + ((p >> 13) & 1);
        if (entry > 0xFFFF) entry = 0xFFFF;  // i from 32678 on would reach 65536
        table.memory.store16(static_cast<uint16_t>(2 * i), static_cast<uint16_t>(entry));
    }
    return table;
}
