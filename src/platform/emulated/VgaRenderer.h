#pragma once
#include <cstdint>

#include "platform/emulated/RgbImage.h"

struct Vga;

// What a VGA monitor shows for the current mode: 720×400 text in 9×16 cells,
// 320×200 or 640×480, each pixel through the DAC with its 6-bit values widened
// to 8 bits as (v << 2) | (v >> 4).
//
// `frame` counts display refreshes since start and drives the text mode's two
// blinks, which both start visible at frame 0, as the VGA's frame counter does:
// the cursor shows while (frame / 8) % 2 == 0, blinking characters (attribute
// bit 7) show their foreground while (frame / 16) % 2 == 0.
RgbImage renderDisplay(const Vga& vga, uint64_t frame);

// The same into `image`, reusing its memory: for a host that shows every frame.
void renderDisplay(const Vga& vga, uint64_t frame, RgbImage& image);

// A DAC value's 6 bits as 8, the way the monitor sees it: 63 becomes full brightness.
inline uint8_t widenDacValue(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
