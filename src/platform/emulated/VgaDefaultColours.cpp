#include "platform/emulated/VgaDefaultColours.h"

#include "platform/emulated/Vga.h"

// Placeholder until the full tables land: the 16 standard colours everywhere.
void loadDefaultColours(Vga& vga) {
    static const uint8_t kColours[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},  {42, 0, 0},   {42, 0, 42},
        {42, 21, 0},  {42, 42, 42}, {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    };
    vga.dac.fill(0);
    for (int i = 0; i < 16; ++i) {
        vga.attributeRegisters[i] = static_cast<uint8_t>(i);
        for (int c = 0; c < 3; ++c) vga.dac[3 * i + c] = kColours[i][c];
    }
}
