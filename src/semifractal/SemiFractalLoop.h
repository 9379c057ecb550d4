#pragma once
#include <cstdint>

#include "flow/WorkBuffer.h"

class PcPlatform;
class KeyWatch;

// The first routine, in mode 13h: loads its colours, builds the wave table, then
// draws a twelfth of the picture per frame while the start value flows, until ESC.
struct SemiFractalLoop {
    static void run(PcPlatform& platform, KeyWatch& keyWatch, WorkBuffer workBuffer);
};
