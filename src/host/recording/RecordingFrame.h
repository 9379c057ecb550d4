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

// What of the recording's picture may differ from the display frame it was taken
// from last: what the frame's damage log says changed since, in recording pixels,
// and the pixels of those boxes taken from a frame. Boxes of the frame's damage
// that no recording pixel shows (text's dropped columns) are left out.
class RecordingDamage {
public:
    // With `coloursToo`, new colours make all of the picture differ (a video's
    // pixels are colours; a GIF's are numbers, whose colours it compares itself).
    explicit RecordingDamage(bool coloursToo = false) : coloursToo_(coloursToo) {}

    // Where the picture of `frame` may differ from the one taken last: all of it
    // before the first, after a new size, or where the log no longer reaches back.
    const std::vector<DamageBox>& boxes(const DisplayFrame& frame);
    // The recording's picture is now taken from `frame`.
    void taken(const DisplayFrame& frame) {
        taken_ = frame.serial;
        boxesFor_ = 0;
    }

    // The frame's pixels in its boxes, into a 640 × 480 picture: as colour numbers,
    // a byte each, or as their colours, R, G and B.
    void copyNumbers(const DisplayFrame& frame, uint8_t* into);
    void copyColours(const DisplayFrame& frame, uint8_t* into);
    // True if the frame's numbers in its boxes are those of `picture` there.
    bool sameNumbers(const DisplayFrame& frame, const uint8_t* picture);

private:
    void map(uint32_t width, uint32_t height);

    bool coloursToo_;
    uint64_t taken_ = 0;     // the frame the picture was taken from last
    uint64_t boxesFor_ = 0;  // the frame `boxes_` were found for
    uint32_t width_ = 0, height_ = 0;
    std::vector<uint32_t> columns_, rows_;          // the source column and row of each recording one
    std::vector<uint32_t> firstColumn_, firstRow_;  // the first recording column and row at or after each source one
    std::vector<DamageBox> boxes_;
};
