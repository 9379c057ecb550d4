#pragma once
#include <cstdint>
#include <vector>

#include "host/DisplayGeometry.h"
#include "platform/emulated/VgaRenderer.h"

// A run of frame rows that changed.
struct RowSpan {
    int first = 0;
    int count = 0;
};

// Where a frame is drawn: 0x00RRGGBB a pixel, `pitch` bytes from a row to the next
// (the window's own surface, or the scaler's frame).
struct FrameTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Scales the monitor's picture into a frame of the window's size: the 4:3 area in
// the middle, black around it. Scaling is separable: each source row is scaled
// across once, into a row of the area's width, and each frame row blends two of
// those. Only the frame rows whose source rows changed since the last picture are
// drawn again, so a picture that changes a few rows at a time (as the interlaced
// first routine does) costs a few rows; the target must therefore keep what was
// drawn in it, or be redrawn whole.
class FrameScaler {
public:
    // Draws the picture into `target`; returns the rows that differ from the previous
    // frame. `whole` (a new or lost target) draws every row, the black ones too, as
    // does a change of size, source size or filter.
    std::vector<RowSpan> update(const RgbImage& picture, FrameTarget target, ScaleFilter filter, bool whole);
    // The same into the scaler's own frame.
    std::vector<RowSpan> update(const RgbImage& picture, int width, int height, ScaleFilter filter,
                                bool whole = false);

    const std::vector<uint32_t>& frame() const { return frame_; }

private:
    bool reshape(const RgbImage& picture, int width, int height, ScaleFilter filter);
    void scaleAcross(const RgbImage& picture, int row);
    void drawRow(const FrameTarget& target, int row);
    void clear(const FrameTarget& target) const;

    int width_ = 0;
    int height_ = 0;
    uint32_t sourceWidth_ = 0;
    uint32_t sourceHeight_ = 0;
    ScaleFilter filter_ = ScaleFilter::Sharp;
    Area area_;
    std::vector<uint32_t> columnSource_;  // the first source pixel of each area column
    std::vector<int> blendedColumns_;     // the area columns that blend two
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<uint32_t> packed_;  // one source row, 0x00RRGGBB
    std::vector<uint32_t> across_;  // each source row scaled across, area_.width pixels each
    std::vector<uint8_t> previous_;  // the last picture's pixels
    std::vector<uint8_t> changed_;   // source rows that differ from the last picture
    std::vector<uint32_t> frame_;
};
