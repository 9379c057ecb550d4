/*
 * Scales the shown frame in two passes: changed source rows go across into lines at the top of one
 * image, then the area rows below are copied or blended from those lines. draw asks the frame what
 * changed since the serial drawn last, remakes just that and lists in puts_ the rows to copy out.
 * Lines and area rows stay in the image between draws, and a partial draw relies on them.
 */
#include "host/web/PageView.h"

#include <algorithm>
#include <span>

#include "host/scaling/PixelBlend.h"

void PageView::resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    sourceWidth_ = 0;  // (reshaped at the next draw)
}

void PageView::keep() {
    // Once frame_ points at the copy, a second call has nothing to do; until then the caller's
    // frame must still be alive.
    if (frame_ == nullptr || frame_ == &kept_) return;
    kept_ = *frame_;
    frame_ = &kept_;
}

void PageView::reshape(const DisplayFrame& frame) {
    sourceWidth_ = frame.width;
    sourceHeight_ = frame.height;
    columns_ = axisTaps(static_cast<int>(frame.width), width_, ScaleFilter::Sharp);
    rows_ = axisTaps(static_cast<int>(frame.height), height_, ScaleFilter::Sharp);
    image_.assign(size_t(width_) * (frame.height + height_), 0xFF000000);
    sourceRow_.assign(frame.width, 0);
}

// Source row `row` through the palette, then across into its line.
void PageView::scaleAcross(const DisplayFrame& frame, uint32_t row) {
    throughPalette(frame.palette, &frame.pixels[size_t(row) * frame.width], frame.width, PixelLayout::Rgba,
                   sourceRow_.data());
    uint32_t* out = line(static_cast<int>(row));
    for (int x = 0; x < width_; ++x) {
        const Tap& tap = columns_[x];
        uint32_t first = sourceRow_[tap.first];
        out[x] = tap.weight == 0 ? first : blend(first, sourceRow_[tap.second], tap.weight);
    }
}

// Image row `imageRow` into area row `areaRow`: with the put before if both follow it.
void PageView::put(int areaRow, int imageRow) {
    size_t n = puts_.size();
    // A put is first area row, first image row and count: after {10, 210, 2}, area row 12 from
    // image row 212 makes it {10, 210, 3}.
    if (n != 0 && puts_[n - 3] + puts_[n - 1] == areaRow && puts_[n - 2] + puts_[n - 1] == imageRow) {
        ++puts_[n - 1];
        return;
    }
    puts_.insert(puts_.end(), {areaRow, imageRow, 1});
}

int PageView::draw(bool whole) {
    puts_.clear();
    if (frame_ == nullptr || width_ < 1 || height_ < 1) return 0;
    const DisplayFrame& frame = *frame_;
    bool reshaped = frame.width != sourceWidth_ || frame.height != sourceHeight_;
    if (reshaped) reshape(frame);
    whole = whole || whole_ || reshaped;
    whole_ = false;
    Damage since = frame.changedSince(drawn_);
    drawn_ = frame.serial;
    whole = whole || since.all || since.paletteChanged;
    changed_.assign(frame.height, whole ? 1 : 0);
    for (const DamageBox& box : whole ? std::span<const DamageBox>() : since.boxes) {
        std::fill(changed_.begin() + box.top, changed_.begin() + box.bottom, 1);
    }
    for (uint32_t row = 0; row < frame.height; ++row) {
        if (changed_[row]) scaleAcross(frame, row);
    }
    const int area = static_cast<int>(frame.height);  // the image's first row of the area
    for (int y = 0; y < height_; ++y) {
        const Tap& tap = rows_[y];
        // One changed source row is enough to remake the blend; the other line is still there from
        // an earlier draw.
        if (!changed_[tap.first] && !changed_[tap.second]) continue;
        if (tap.weight == 0) {
            std::copy_n(line(tap.first), width_, line(area + y));
        } else {
            blendRowInLanes(line(area + y), line(tap.first), line(tap.second), width_, tap.weight);
        }
        put(y, area + y);
    }
    // The unchanged rows in between are still in the image, so they can go along. With 200 source
    // rows, runs from {4, 204, 2} to {90, 290, 3} become {4, 204, 89}.
    if (puts_.size() > 3 * kMostPuts) {
        int first = puts_[0], end = puts_[puts_.size() - 3] + puts_.back();
        puts_ = {first, area + first, end - first};
    }
    return static_cast<int>(puts_.size() / 3);
}

PageView& pageView() {
    static PageView view;
    return view;
}
