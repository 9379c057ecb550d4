#pragma once
#include <cstdint>
#include <vector>

#include "host/window/DisplayGeometry.h"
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
// the middle, black around it. Each frame row is either one source row scaled
// across, or a blend of two: those two are blended at the source's width first and
// the blend is then widened, which gives the same pixels as blending two widened
// rows for a fraction of the work (the few columns that blend across are blended
// across first, then down). A row is built once in a line of its own and copied into
// every frame row that shows it.
//
// Only the frame rows whose source rows changed since the last picture are drawn
// again, so a picture that changes a few rows at a time (as the interlaced first
// routine does) costs a few rows; the target must therefore keep what was drawn in
// it, or be redrawn whole.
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
    // Area columns [x, x + count) that all show source pixel `source` as it is.
    struct Run {
        int x = 0;
        int count = 0;
        int source = 0;
    };

    bool reshape(const RgbImage& picture, int width, int height, ScaleFilter filter);
    const uint32_t* sourceRow(int row) const { return source_.data() + size_t(row) * sourceWidth_; }
    void buildLine(const Tap& tap);
    void drawRow(const FrameTarget& target, int row);
    void clear(const FrameTarget& target) const;
    std::vector<RowSpan> drawWhole(const FrameTarget& target);
    std::vector<RowSpan> drawChanged(const FrameTarget& target);

    int width_ = 0;
    int height_ = 0;
    uint32_t sourceWidth_ = 0;
    uint32_t sourceHeight_ = 0;
    ScaleFilter filter_ = ScaleFilter::Sharp;
    Area area_;
    std::vector<Tap> columns_;
    std::vector<Run> runs_;             // the columns that copy a source pixel
    std::vector<int> blendedColumns_;   // the columns that blend two
    int multiple_ = 0;                  // the area is this many times as wide as the source, or 0
    std::vector<Tap> rows_;
    std::vector<uint8_t> previous_;     // the last picture as given
    std::vector<uint32_t> source_;      // and as 0x00RRGGBB
    std::vector<uint8_t> changed_;      // its rows that differ from the one before
    std::vector<uint32_t> mixed_;       // two source rows blended
    std::vector<uint32_t> line_;        // one frame row of the area, with spare pixels after it
    int lineSource_ = -1;               // the source row line_ shows unblended, if any
    std::vector<uint32_t> frame_;
};
