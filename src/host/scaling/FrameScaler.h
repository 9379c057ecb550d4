#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "host/scaling/DisplayGeometry.h"
#include "platform/emulated/DisplayFrame.h"

// A run of frame rows that changed, and the columns of them that did: frame
// columns [left, left + width).
struct RowSpan {
    int first = 0;
    int count = 0;
    int left = 0;
    int width = 0;
};

// Where a frame is drawn: 0x00RRGGBB a pixel, `pitch` bytes from a row to the next
// (the window's own surface, or the scaler's frame).
struct FrameTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// Scales the monitor's picture into a frame of a screen's size (the window's, or
// the UEFI framebuffer's): the 4:3 area in the middle, black around it. Each source row is scaled across once, into a
// line of the area's width kept for it; each frame row is then one such line as it is, or two of them blended (across
// first, then down, as a texture filter does).
//
// Only what changed since the last picture drawn is drawn again, as the frame's
// damage log tells (nothing is compared): a source row that changed is scaled across
// again, and the frame rows showing it are drawn again in the columns that show
// its changed pixels. So a picture that changes a few rows
// at a time (as the interlaced first routine does), or a box in the middle (as the
// second does), costs only those. The target must therefore keep what was drawn in
// it, or be redrawn whole.
class FrameScaler {
public:
    // Runs of columns are written this many pixels at a time.
    static constexpr int kRunStep = 8;

    // Draws what changed since the frame drawn last into `target`; returns the rows
    // that differ from it. `whole` (a new or lost target) draws every row, the black
    // ones too, as does a change of size or filter, and new colours draw all the
    // picture.
    std::vector<RowSpan> update(const DisplayFrame& frame, FrameTarget target, ScaleFilter filter, bool whole);
    // The same into the scaler's own frame.
    std::vector<RowSpan> update(const DisplayFrame& frame, int width, int height, ScaleFilter filter,
                                bool whole = false);

    const std::vector<uint32_t>& frame() const { return frame_; }

    // Source columns [left, right) of a row that changed; none if left >= right.
    struct Change {
        int left = 0;
        int right = 0;
    };

private:
    struct Noted {
        uint32_t row;
        Change change;
    };

    bool reshape(const DisplayFrame& picture, int width, int height, ScaleFilter filter);
    void takePicture(const DisplayFrame& picture, bool whole, std::span<const DamageBox> boxes);
    const uint32_t* sourceRow(int row) const { return source_.data() + size_t(row) * sourceWidth_; }
    uint32_t* scaledRow(int row) { return scaled_.data() + size_t(row) * (area_.width + kRunStep); }
    void scaleAcross(int row, Change source);
    Change frameColumns(Change change) const;
    void drawRow(const FrameTarget& target, int row, int left, int right);
    void drawWidened(uint32_t* out, const Tap& tap, int left, int right);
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
    int multiple_ = 0;                // the area is this many times as wide as the source, or 0
    std::vector<int> firstColumnOf_;  // source column s: the first area column that shows it...
    std::vector<int> endColumnOf_;    // ...and the first after the last one
    std::vector<int> copiesEnd_;      // source column s: the first after those that copy it
    std::vector<Tap> rows_;
    uint64_t drawn_ = 0;                // the serial of the last frame drawn
    std::vector<Noted> noted_;          // the rows' changes since, source row by row
    std::vector<uint32_t> source_;      // the picture as 0x00RRGGBB
    std::vector<Change> changes_;       // where its rows differ from the one before, row by row...
    std::vector<Change> frameChanges_;  // ...the area columns that show each of them...
    std::vector<uint32_t> rowChanges_;  // ...row y's being [rowChanges_[y], rowChanges_[y + 1]) of both
    std::vector<uint32_t> blended_;     // two source rows blended, for a whole multiple across
    std::vector<uint32_t> scaled_;      // each source row scaled across, with spare pixels after it
    std::vector<uint32_t> frame_;
};
