#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/emulated/DamageLog.h"
#include "platform/emulated/RgbImage.h"

// What a VGA monitor shows at one read of the keyboard port, made once for all who
// show or record it (see FrameMaker): the picture at the mode's own size (720×400
// text in 9×16 cells, 320×200 or 640×480), a colour number a pixel, with the colours
// of those numbers as the monitor sees them; and what differs from the frame made
// before it.
//
// In mode 13h the numbers are the DAC registers; in mode 12h and in text they are
// the 16 attribute colours (a text cell's foreground and background), whose colours
// are the DAC registers the attribute registers pick.
struct DisplayFrame {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // row by row
    // Each number's colour, 0x00RRGGBB, the DAC's 6-bit values widened to 8 bits as
    // (v << 2) | (v >> 4); numbers from `colours` on are unused and black.
    std::array<uint32_t, 256> palette{};
    uint32_t colours = 0;

    // Counts the frames made in a run, from 1: whoever drew frame S asks what changed
    // since (changedSince): a frame with the number after S carries all of it, in
    // `damage` and `paletteChanged`, older ones are in the log.
    uint64_t serial = 0;
    // The boxes whose numbers differ from the frame before (all of it for the first
    // frame and after a change of size), in order of their top row, then left, none
    // overlapping another.
    std::vector<DamageBox> damage;
    // True if any colour of the palette differs from the frame before.
    bool paletteChanged = true;
    // The damage of the frames before this one, as far back as it is kept.
    DamageLog log;

    // What changed since frame `drawn` (0 for none): nothing if it is this frame,
    // else the damage of the frames after it, this one's included.
    Damage changedSince(uint64_t drawn) const;
};

// How colours are laid out in memory: 0x00RRGGBB words (a window's surface, a
// texture), R, G, B bytes (a PNG, a video), or R, G, B, FFh (a canvas).
enum class PixelLayout { Xrgb, Rgb, Rgba };

// `count` colour numbers through the palette into `out`, laid out so: the one
// place the picture's numbers become colours.
void throughPalette(const std::array<uint32_t, 256>& palette, const uint8_t* numbers, size_t count, PixelLayout layout,
                    void* out);

// The picture through its palette.
RgbImage toRgb(const DisplayFrame& frame);

// Pixel (x, y)'s colour, 0x00RRGGBB.
inline uint32_t colourAt(const DisplayFrame& frame, uint32_t x, uint32_t y) {
    return frame.palette[frame.pixels[size_t{y} * frame.width + x]];
}
