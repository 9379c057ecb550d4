// The GIF writer's blocks and its LZW coder, read back by giflib: numbers that make
// the codes widen, the table fill and be kept or cleared, and sub-blocks end exactly.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/recording/GifBlocks.h"
#include "host/recording/GifLzw.h"

namespace {

struct Reader {
    const std::vector<uint8_t>& bytes;
    size_t at = 0;
};

int readBytes(GifFileType* gif, GifByteType* into, int count) {
    Reader& reader = *static_cast<Reader*>(gif->UserData);
    size_t left = reader.bytes.size() - reader.at;
    size_t taken = std::min(left, static_cast<size_t>(count));
    std::memcpy(into, reader.bytes.data() + reader.at, taken);
    reader.at += taken;
    return static_cast<int>(taken);
}

// A one-frame GIF of the numbers, `width` wide, decoded again.
std::vector<uint8_t> roundTrip(GifLzw& lzw, const std::vector<uint8_t>& numbers, uint32_t width, int codeSize) {
    std::vector<uint8_t> file;
    auto height = static_cast<uint32_t>(numbers.size() / width);
    putScreen(file, width, height, 8);
    putColourTable(file, {}, 8);
    putFrameHead(file, 0, -1, {0, 0, width, height}, 0);
    lzw.encode(numbers.data(), numbers.size(), codeSize, file);
    putTrailer(file);
    Reader reader{file};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, readBytes, &error);
    EXPECT_NE(gif, nullptr);
    if (gif == nullptr) return {};
    EXPECT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
    std::vector<uint8_t> decoded;
    if (gif->ImageCount == 1) {
        const uint8_t* raster = gif->SavedImages[0].RasterBits;
        decoded.assign(raster, raster + numbers.size());
    }
    DGifCloseFile(gif, &error);
    return decoded;
}

int appendBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    auto& out = *static_cast<std::vector<uint8_t>*>(gif->UserData);
    out.insert(out.end(), bytes, bytes + count);
    return count;
}

// The same one-frame GIF as giflib writes it (with no graphic control block).
std::vector<uint8_t> giflibFile(const std::vector<uint8_t>& numbers, uint32_t width, int codeSize) {
    std::vector<uint8_t> file;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, appendBytes, &error);
    EXPECT_NE(gif, nullptr);
    if (gif == nullptr) return {};
    auto height = static_cast<int>(numbers.size() / width);
    ColorMapObject* colours = GifMakeMapObject(1 << codeSize, nullptr);
    EXPECT_EQ(EGifPutScreenDesc(gif, static_cast<int>(width), height, codeSize, 0, colours), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, static_cast<int>(width), height, false, nullptr), GIF_OK);
    std::vector<GifPixelType> row(width);
    for (int y = 0; y < height; ++y) {
        std::copy_n(numbers.begin() + ptrdiff_t{y} * width, width, row.begin());
        EXPECT_EQ(EGifPutLine(gif, row.data(), static_cast<int>(width)), GIF_OK);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(colours);
    return file;
}

uint32_t noise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state >> 24;
}

}  // namespace

TEST(GifLzw, GiflibDecodesWhatItCodes) {
    struct Case {
        const char* what;
        int codeSize;
        uint32_t width, height;
        uint32_t (*number)(size_t i, uint32_t& state);
    };
    const Case cases[] = {
        {"one pixel", 2, 1, 1, [](size_t, uint32_t&) { return 3u; }},
        {"one long run", 2, 640, 480, [](size_t, uint32_t&) { return 1u; }},
        {"noise of 4: the table fills, and is kept", 2, 300, 200, [](size_t, uint32_t& s) { return noise(s) & 3; }},
        {"noise of 256: codes of one pixel", 8, 300, 200, [](size_t, uint32_t& s) { return noise(s); }},
        {"a ramp, then noise: the full table is cleared", 5, 640, 480,
         [](size_t i, uint32_t& s) { return i < 300000 ? static_cast<uint32_t>(i % 31) : noise(s) & 31; }},
    };
    GifLzw lzw;  // one coder for every case, as a recording uses it
    for (const Case& c : cases) {
        // Four widths, so that the last codes fall at different points of the codes' growth.
        for (uint32_t width = c.width; width < c.width + 4; ++width) {
            uint32_t state = 1;
            std::vector<uint8_t> numbers(size_t{width} * c.height);
            for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = static_cast<uint8_t>(c.number(i, state));
            EXPECT_EQ(roundTrip(lzw, numbers, width, c.codeSize), numbers) << c.what << ", " << width << " wide";
        }
    }
}

// The coder is written here, not taken from giflib, because giflib clears its table
// the moment it fills, and so loses the strings a picture repeats. A ramp fills the
// table with strings that the rest of it uses again; the noise after it wants a
// table of its own. The file made here, with its graphic control block, must be
// smaller than giflib's of the same pixels.
TEST(GifLzw, KeepingAFullTableBeatsGiflib) {
    constexpr uint32_t kWidth = 640, kHeight = 480;
    constexpr int kCodeSize = 5;
    std::vector<uint8_t> numbers(size_t{kWidth} * kHeight);
    uint32_t state = 1;
    for (size_t i = 0; i < numbers.size(); ++i) {
        numbers[i] = static_cast<uint8_t>(i < 250000 ? i % 31 : noise(state) & 31);
    }
    std::vector<uint8_t> ours;
    putScreen(ours, kWidth, kHeight, kCodeSize);
    putColourTable(ours, {}, kCodeSize);
    putFrameHead(ours, 0, -1, {0, 0, kWidth, kHeight}, 0);
    GifLzw lzw;
    lzw.encode(numbers.data(), numbers.size(), kCodeSize, ours);
    putTrailer(ours);
    std::vector<uint8_t> theirs = giflibFile(numbers, kWidth, kCodeSize);
    ASSERT_FALSE(theirs.empty());
    EXPECT_LT(ours.size(), theirs.size()) << "giflib's " << theirs.size() << " bytes";
}
