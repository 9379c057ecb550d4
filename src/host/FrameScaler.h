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

// Scales the monitor's picture into a frame of the window's size, 0x00RRGGBB a
// pixel: the 4:3 area in the middle, black around it. Scaling is separable: each
// source row is scaled across once, into a row of the area's width, and each frame
// row blends two of those. Only the frame rows whose source rows changed since the
// last picture are drawn again, so a picture that changes a few rows at a time (as
// the interlaced first routine does) costs a few rows.
class FrameScaler {
public:
    // Draws the picture; returns the rows that differ from the previous frame.
    std::vector<RowSpan> update(const RgbImage& picture, int width, int height, ScaleFilter filter);

    const std::vector<uint32_t>& frame() const { return frame_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool reshape(const RgbImage& picture, int width, int height, ScaleFilter filter);
    void scaleAcross(const RgbImage& picture, int row);
    void drawRow(int row);

    int width_ = 0;
    int height_ = 0;
    uint32_t sourceWidth_ = 0;
    uint32_t sourceHeight_ = 0;
    ScaleFilter filter_ = ScaleFilter::Sharp;
    Area area_;
    std::vector<Tap> columns_;
    std::vector<Tap> rows_;
    std::vector<uint32_t> packed_;  // one source row, 0x00RRGGBB
    std::vector<uint32_t> across_;  // each source row scaled across, area_.width pixels each
    std::vector<uint8_t> previous_;  // the last picture's pixels
    std::vector<uint32_t> frame_;
};
