#pragma once
#include <cstdint>
#include <vector>

#include "platform/emulated/VgaRenderer.h"

struct Vga;

// Every recording is 640 × 480, whatever the mode, so that all three phases fill
// the same 4:3 picture a monitor shows. Each pixel is taken from the mode's own
// picture by nearest neighbour, source (⌊x·w/640⌋, ⌊y·h/480⌋) for a w × h picture:
// mode 12h is copied as it is; mode 13h's 320 × 200 doubles every column and shows
// each row two or three times (five rows become twelve); text's 720 × 400 drops
// the ninth column of every character cell and shows every fifth row twice.
constexpr uint32_t kRecordingWidth = 640;
constexpr uint32_t kRecordingHeight = 480;

// The picture, scaled as above to 640 × 480.
RgbImage scaleForRecording(const RgbImage& image);

// A 640 × 480 picture as colour numbers and their colours (0xRRGGBB, at most 256).
struct PalettedFrame {
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> colours;
    bool operator==(const PalettedFrame&) const = default;
};

// The display as a paletted frame. In mode 13h the numbers are the colour
// registers and the colours the 256 DAC entries, each 6-bit value v widened to
// (v << 2) | (v >> 4); in the other modes the colours are those that appear in the
// rendered picture, in the order they first appear.
PalettedFrame palettedFrame(const Vga& vga, uint64_t frame);
