#pragma once
#include <cstdint>
#include <vector>

// The blocks of a GIF89a file, appended to a buffer of bytes.

// A part of the picture.
struct GifRectangle {
    uint32_t left = 0, top = 0, width = 0, height = 0;
};

// "GIF89a" and the screen, with a global table of 2^tableBits colours to follow.
void putScreen(std::vector<uint8_t>& out, uint32_t width, uint32_t height, int tableBits);
// A colour table of 2^bits entries: the colours (0xRRGGBB), padded with black.
void putColourTable(std::vector<uint8_t>& out, const std::vector<uint32_t>& colours, int bits);
// The application extension that loops the animation for ever.
void putLoopForEver(std::vector<uint8_t>& out);
// A frame's graphic control (left in place when the next is drawn; transparent
// number or -1) and its image descriptor, with a local table of 2^localBits
// entries to follow, or none if localBits is 0.
void putFrameHead(std::vector<uint8_t>& out, uint16_t delay, int transparent, GifRectangle box, int localBits);
// The end of the file.
void putTrailer(std::vector<uint8_t>& out);
