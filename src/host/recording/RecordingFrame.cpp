/*
 * Turns the display's damage into boxes of the recording's picture and copies or compares just the
 * pixels in them. The lookup tables hold for one display size and are rebuilt when it changes. The
 * boxes are kept until another frame is asked about or taken() moves the starting point, so
 * several calls on one frame find them once.
 */
#include "host/recording/RecordingFrame.h"

#include <algorithm>

#include "platform/emulated/NearestMap.h"

namespace {

// The first of `size` pixels whose nearest source pixel is `s` or after, for
// s from 0 to sourceSize.
std::vector<uint32_t> firstShowing(const std::vector<uint32_t>& map, uint32_t sourceSize) {
    std::vector<uint32_t> first(sourceSize + 1, static_cast<uint32_t>(map.size()));
    // Going down leaves the lowest pixel where several share a source; sources no pixel shows keep
    // the map's size until the next loop gives them the value after theirs. A map of 0, 1, 3, 4
    // over 6 sources gives 0, 1, 2, 2, 3, 4, 4.
    for (uint32_t i = static_cast<uint32_t>(map.size()); i-- > 0;) first[map[i]] = i;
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

const std::vector<DamageBox>& RecordingDamage::boxes(const DisplayFrame& frame) {
    // Serial 0 is never answered from the kept boxes, since 0 in boxesFor_ means none are held.
    if (frame.serial == boxesFor_ && frame.serial != 0) return boxes_;
    boxesFor_ = frame.serial;
    bool resized = frame.width != width_ || frame.height != height_;
    if (resized) map(frame.width, frame.height);
    Damage since = frame.changedSince(taken_);
    if (resized || since.all || (coloursToo_ && since.paletteChanged)) {
        boxes_.assign(1, {0, 0, kRecordingWidth, kRecordingHeight});
        return boxes_;
    }
    boxes_.clear();
    for (const DamageBox& damage : since.boxes) {
        // Right and bottom are exclusive, so they go through the same tables, which need an entry
        // for the source size itself. At 320 wide, columns 10 to 12 become 20 to 24; at 720, 8 to
        // 9 become 8 to 8, an empty box that is dropped.
        DamageBox box{firstColumn_[damage.left], firstRow_[damage.top], firstColumn_[damage.right],
                      firstRow_[damage.bottom]};
        if (box.left < box.right && box.top < box.bottom) boxes_.push_back(box);
    }
    return boxes_;
}

// Pixels outside the boxes are left alone, so `into` must already hold the picture taken last.
void RecordingDamage::copyNumbers(const DisplayFrame& frame, uint8_t* into) {
    for (const DamageBox& box : boxes(frame)) {
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            const uint8_t* row = &frame.pixels[size_t{rows_[y]} * frame.width];
            uint8_t* out = into + size_t{y} * kRecordingWidth;
            for (uint32_t x = box.left; x < box.right; ++x) out[x] = row[columns_[x]];
        }
    }
}

void RecordingDamage::copyColours(const DisplayFrame& frame, uint8_t* into) {
    uint8_t numbers[kRecordingWidth];
    for (const DamageBox& box : boxes(frame)) {
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            const uint8_t* row = &frame.pixels[size_t{rows_[y]} * frame.width];
            // Gathers the box's part of the row first, so that the palette is applied to it in one
            // call.
            for (uint32_t x = box.left; x < box.right; ++x) numbers[x - box.left] = row[columns_[x]];
            throughPalette(frame.palette, numbers, box.right - box.left, PixelLayout::Rgb,
                           into + 3 * (size_t{y} * kRecordingWidth + box.left));
        }
    }
}

// True without comparing a pixel when there are no boxes; colours are not looked at, only numbers.
bool RecordingDamage::sameNumbers(const DisplayFrame& frame, const uint8_t* picture) {
    for (const DamageBox& box : boxes(frame)) {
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
