/*
 * Carries the damage of display frames over to the 640 × 480 recording and copies or compares just
 * those pixels. note() turns each damage box into recording pixels through tables that are rebuilt
 * when the picture's size changes. The boxes pile up until the caller clears them, and the copying
 * and comparing methods walk them with the same tables, so the frame they are given must have the
 * size last noted.
 */
#include "host/recording/RecordingFrame.h"

#include <algorithm>

#include "platform/emulated/NearestMap.h"

namespace {

// The first of `size` pixels whose nearest source pixel is `s` or after, for
// s from 0 to sourceSize.
std::vector<uint32_t> firstShowing(const std::vector<uint32_t>& map, uint32_t sourceSize) {
    std::vector<uint32_t> first(sourceSize + 1, static_cast<uint32_t>(map.size()));
    // Runs backwards so that the smallest pixel showing each source pixel is written last and
    // stays.
    for (uint32_t i = static_cast<uint32_t>(map.size()); i-- > 0;) first[map[i]] = i;
    // A source pixel that is never shown takes the value of the next one shown. The extra entry at
    // sourceSize keeps map.size(), so an exclusive right or bottom edge can be looked up too.
    for (uint32_t s = sourceSize; s-- > 0;) first[s] = std::min(first[s], first[s + 1]);
    return first;
}

}  // namespace

void RecordingDamage::map(uint32_t width, uint32_t height) {
    width_ = width;
    height_ = height;
    columns_ = nearestMap(width, kRecordingWidth);
    rows_ = nearestMap(height, kRecordingHeight);
    firstColumn_ = firstShowing(columns_, width);
    firstRow_ = firstShowing(rows_, height);
}

void RecordingDamage::note(const DisplayFrame& frame) {
    if (frame.serial == serial_) return;
    // Compared before serial_ and the size are updated. A gap in the serials means damage that was
    // never seen, so the boxes of this frame alone would not be enough.
    bool chained = frame.serial == serial_ + 1 && frame.width == width_ && frame.height == height_;
    serial_ = frame.serial;
    if (frame.width != width_ || frame.height != height_) map(frame.width, frame.height);
    if (!chained) return noteAll();
    for (const DamageBox& damage : frame.damage) {
        // Both edges go through the same table, which keeps boxes half-open. Row 1 of 200, [1, 2),
        // becomes rows [3, 5) of 480; text column 8 of 720, [8, 9), becomes [8, 8), which is empty
        // and dropped.
        Box box{firstColumn_[damage.left], firstRow_[damage.top], firstColumn_[damage.right], firstRow_[damage.bottom]};
        if (box.left < box.right && box.top < box.bottom) boxes_.push_back(box);
    }
    // Frames noted and never taken are taken whole rather than box by box.
    if (boxes_.size() > 4 * kRecordingHeight) noteAll();
}

// Pixels outside the boxes are left alone, so `into` must already hold the picture up to the last
// clear(). Overlapping boxes only copy the same pixels again.
void RecordingDamage::copyNumbers(const DisplayFrame& frame, uint8_t* into) const {
    for (const Box& box : boxes_) {
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            const uint8_t* row = &frame.pixels[size_t{rows_[y]} * frame.width];
            uint8_t* out = into + size_t{y} * kRecordingWidth;
            for (uint32_t x = box.left; x < box.right; ++x) out[x] = row[columns_[x]];
        }
    }
}

void RecordingDamage::copyColours(const DisplayFrame& frame, uint8_t* into) const {
    for (const Box& box : boxes_) {
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            const uint8_t* row = &frame.pixels[size_t{rows_[y]} * frame.width];
            uint8_t* out = into + 3 * (size_t{y} * kRecordingWidth);
            for (uint32_t x = box.left; x < box.right; ++x) {
                uint32_t colour = frame.palette[row[columns_[x]]];
                out[3 * x] = static_cast<uint8_t>(colour >> 16);
                out[3 * x + 1] = static_cast<uint8_t>(colour >> 8);
                out[3 * x + 2] = static_cast<uint8_t>(colour);
            }
        }
    }
}

// Compares numbers, not colours, so a palette change alone goes unnoticed here. With no boxes the
// answer is true.
bool RecordingDamage::sameNumbers(const DisplayFrame& frame, const uint8_t* picture) const {
    for (const Box& box : boxes_) {
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            const uint8_t* row = &frame.pixels[size_t{rows_[y]} * frame.width];
            const uint8_t* as = picture + size_t{y} * kRecordingWidth;
            for (uint32_t x = box.left; x < box.right; ++x) {
                if (as[x] != row[columns_[x]]) return false;
            }
        }
    }
    return true;
}
