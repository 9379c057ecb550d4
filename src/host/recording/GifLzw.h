#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// The LZW coding of a GIF image's colour numbers.
//
// Codes grow from codeSize + 1 bits to 12 as the table of strings grows, to 4096
// codes. When the table is full the coder keeps it, adding nothing, for as long as
// it still serves: while a code covers, on a moving average over the last 16 or so
// codes, at least 2/5 of the pixels a code covered while the table was filling.
// Only then does it send a clear code and begin a new table. A coder that clears the
// moment the table fills throws away the strings of the rows just sent, which the
// rows below would have used.
class GifLzw {
public:
    // Appends the image data of `count` numbers (at least one), each below
    // 2^codeSize, codeSize from 2 to 8: the code size, the codes in sub-blocks of at
    // most 255 bytes, and the empty sub-block that ends them.
    void encode(const uint8_t* numbers, size_t count, int codeSize, std::vector<uint8_t>& out);

private:
    void put(uint32_t code);
    void startTable();

    int codeSize_ = 0;
    int width_ = 0;                // bits of the next code
    uint32_t nextCode_ = 0;        // the code the next string added takes
    std::vector<uint16_t> next_;   // at (code << codeSize) | number: the code of that string + number, or 0
    std::vector<uint32_t> added_;  // where next_ was set since the table began, to clear it again
    std::vector<uint8_t> packed_;  // the codes, least significant bit first
    uint64_t bits_ = 0;            // bits not yet in packed_
    int bitCount_ = 0;
};
