/*
 * Appends the blocks of a GIF to the caller's buffer and keeps no state between calls, so the
 * order is the caller's to keep: screen, global table, loop, then each frame's head, local table
 * if any and image data, and last the trailer.
 */
#include "host/recording/GifBlocks.h"

#include <cstddef>

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
    // Least significant byte first, as GIF stores numbers: 640 (0x0280) goes out as 80h, 02h.
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

constexpr uint8_t kHasTable = 0x80;
constexpr uint8_t kEightBitColour = 7 << 4;  // the colour resolution of the screen
constexpr uint8_t kLeaveInPlace = 1 << 2;    // disposal: the next frame is drawn over this one
constexpr uint8_t kHasTransparent = 1;

}  // namespace

// Thirteen bytes in all, which GifRecorder counts on when it seeks back to fill in the global
// table.
void putScreen(std::vector<uint8_t>& out, uint32_t width, uint32_t height, int tableBits) {
    const char* signature = "GIF89a";
    out.insert(out.end(), signature, signature + 6);
    put16(out, width);
    put16(out, height);
    out.push_back(static_cast<uint8_t>(kHasTable | kEightBitColour | (tableBits - 1)));
    out.push_back(0);  // background colour
    out.push_back(0);  // no aspect ratio
}

void putColourTable(std::vector<uint8_t>& out, const std::vector<uint32_t>& colours, int bits) {
    // A decoder reads exactly 2^bits entries, so three colours at 2 bits are followed by one
    // black.
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        uint32_t c = i < colours.size() ? colours[i] : 0;
        out.insert(out.end(), {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)});
    }
}

void putLoopForEver(std::vector<uint8_t>& out) {
    static const uint8_t kLoop[] = {
        0x21, 0xFF, 11,  'N', 'E', 'T', 'S', 'C', 'A', 'P',
        'E',  '2',  '.', '0', 3,   1,   0,   0,   0};  // sub-block 1: loop 0 times more, for ever
    out.insert(out.end(), kLoop, kLoop + sizeof kLoop);
}

void putFrameHead(std::vector<uint8_t>& out, uint16_t delay, int transparent, GifRectangle box, int localBits) {
    out.insert(out.end(), {0x21, 0xF9, 4});
    out.push_back(static_cast<uint8_t>(kLeaveInPlace | (transparent >= 0 ? kHasTransparent : 0)));
    put16(out, delay);
    out.push_back(static_cast<uint8_t>(transparent >= 0 ? transparent : 0));
    out.push_back(0);

    out.push_back(0x2C);
    put16(out, box.left);
    put16(out, box.top);
    put16(out, box.width);
    put16(out, box.height);
    // The size field holds the bits less one: 3 gives 0x82, a table of eight colours. At 0 the
    // frame uses the global table.
    out.push_back(localBits > 0 ? static_cast<uint8_t>(kHasTable | (localBits - 1)) : 0);
}

void putTrailer(std::vector<uint8_t>& out) { out.push_back(0x3B); }
