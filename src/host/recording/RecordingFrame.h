#pragma once
#include <cstdint>
#include <vector>

#include "platform/emulated/DisplayFrame.h"

// Every recording is 640 × 480, whatever the mode, so that all three phases fill
// the same 4:3 picture a monitor shows. Each pixel is taken from the frame's
// picture by nearest neighbour (platform/emulated/NearestMap.h), source (⌊x·w/640⌋,
// ⌊y·h/480⌋) for a w × h picture: mode 12h is copied as it is; mode 13h's 320 × 200
// doubles every column and shows each row two or three times (five rows become
// twelve); text's 720 × 400 drops the ninth column of every character cell and
// shows every fifth row twice.
constexpr uint32_t kRecordingWidth = 640;
constexpr uint32_t kRecordingHeight = 480;

// A 640 × 480 picture as colour numbers and their colours (0xRRGGBB, at most 256).
struct PalettedFrame {
    std::vector<uint8_t> pixels;
    std::vector<uint32_t> colours;
};

// What of the recording's picture the display's frames have changed: their damage
// in recording pixels, noted frame by frame until cleared, and the pixels of those
// boxes taken from a frame. Boxes of the frame's damage that no recording pixel
// shows (text's dropped columns) are left out.
class RecordingDamage {
public:
    // Recording pixels [left, right) of rows [top, bottom).
    struct Box {
        uint32_t left = 0, top = 0, right = 0, bottom = 0;
    };

    // Notes a frame's damage. Every frame made must be noted, in order (noting one
    // twice does nothing): after one missed, or a new size, all of the picture is.
    void note(const DisplayFrame& frame);
    // Notes all of the picture (its colours changed, say).
    void noteAll() { boxes_.assign(1, {0, 0, kRecordingWidth, kRecordingHeight}); }
    // True if nothing is noted.
    bool empty() const { return boxes_.empty(); }
    const std::vector<Box>& boxes() const { return boxes_; }
    void clear() { boxes_.clear(); }

    // The frame's pixels in the boxes noted, into a 640 × 480 picture: as colour
    // numbers, a byte each, or as their colours, R, G and B.
    void copyNumbers(const DisplayFrame& frame, uint8_t* into) const;
    void copyColours(const DisplayFrame& frame, uint8_t* into) const;
    // True if the frame's numbers in the boxes noted are those of `picture` there.
    bool sameNumbers(const DisplayFrame& frame, const uint8_t* picture) const;

private:
    void map(uint32_t width, uint32_t height);

    uint64_t serial_ = 0;
    uint32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> columns_, rows_;          // the source column and row of each recording one
    std::vector<uint32_t> firstColumn_, firstRow_;  // the first recording column and row at or after each source one
    std::vector<Box> boxes_;
};
