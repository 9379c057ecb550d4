#pragma once
#include <cstdint>
#include <vector>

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

// What a text cell shows: the glyph drawn (00h for a blinking character in its off
// phase), its two colours (R, G and B from the low byte up), and the scan lines the
// cursor covers in it.
struct CellLook {
    uint8_t code = 0;
    uint32_t foreground = 0, background = 0;
    uint32_t cursorLines = 0;
    bool operator==(const CellLook&) const = default;
};

// The same picture again and again, for a host that shows every frame: its memory
// is reused, and only what looks different from the last picture is drawn again:
// in text mode the cells (a blinking cursor redraws one of 2,000), in mode 13h the
// rows whose bytes changed, in mode 12h the 8 pixels of each changed byte. So it
// also tells whether there is anything new to show: a text screen that stands
// still costs a look at its 2,000 cells a frame.
class DisplayRenderer {
public:
    // Brings the picture up to date: true the first time, and whenever it changed.
    bool update(const Vga& vga, uint64_t frame);
    const RgbImage& picture() const { return picture_; }

private:
    RgbImage picture_;
    std::vector<CellLook> cells_;     // in text mode, what each cell of the picture shows
    std::vector<uint8_t> drawnFrom_;  // in graphics modes, the colours and memory it shows
};

// A DAC value's 6 bits as 8, the way the monitor sees it: 63 becomes full brightness.
inline uint8_t widenDacValue(uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
