/*
 * Scales a picture into a window-sized frame while redoing only what changed. An update first lets
 * reshape() rebuild the tap tables if a size or the filter differs, then compares each source row
 * with the remembered picture and scales the changed ones across into across_. Frame rows are then
 * copied or blended from across_, which keeps its rows between updates, so a changed row can be
 * mixed with an unchanged neighbour.
 */
#include "host/FrameScaler.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t pack(const uint8_t* rgb) { return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]; }

// Red and blue, then green, each weighted at once: no field can carry into the next.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    // The weight must lie in 0 to 256. The two parts then add up to 256, so a field reaches at
    // most 255·256 = 65,280, which fits its 16 bits, and equal colours come out unchanged. For 255
    // and 0 at weight 64: 255·192 >> 8 = 191.
    uint32_t keep = 256 - weight;
    uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
    return redBlue | green;
}

// The same blend over a whole row, byte by byte in 16 bits, which vectorizes.
void blendRow(uint32_t* out, const uint32_t* a, const uint32_t* b, int pixels, uint32_t weight) {
    auto* to = reinterpret_cast<uint8_t*>(out);
    const auto* first = reinterpret_cast<const uint8_t*>(a);
    const auto* second = reinterpret_cast<const uint8_t*>(b);
    uint16_t keep = static_cast<uint16_t>(256 - weight);
    auto take = static_cast<uint16_t>(weight);
    for (int i = 0; i < 4 * pixels; ++i) {
        to[i] = static_cast<uint8_t>((first[i] * keep + second[i] * take) >> 8);
    }
}

uint32_t* rowOf(const FrameTarget& target, int row) {
    // The pitch counts bytes and may exceed the row's pixels, so the step is made on a byte
    // pointer.
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.pixels) + ptrdiff_t{row} * target.pitch);
}

}  // namespace

bool FrameScaler::reshape(const RgbImage& picture, int width, int height, ScaleFilter filter) {
    // The tables depend on these five values alone. A true result obliges the caller to draw
    // everything, since across_ is emptied below.
    if (width == width_ && height == height_ && picture.width == sourceWidth_ &&
        picture.height == sourceHeight_ && filter == filter_) {
        return false;
    }
    width_ = width;
    height_ = height;
    sourceWidth_ = picture.width;
    sourceHeight_ = picture.height;
    filter_ = filter;
    area_ = pictureArea(width, height);
    columns_ = axisTaps(static_cast<int>(picture.width), area_.width, filter);
    rows_ = axisTaps(static_cast<int>(picture.height), area_.height, filter);
    columnSource_.resize(columns_.size());
    blendedColumns_.clear();
    for (size_t x = 0; x < columns_.size(); ++x) {
        columnSource_[x] = static_cast<uint32_t>(columns_[x].first);
        // A column of weight 0 is its first source pixel exactly, so scaleAcross() is done with it
        // after the plain copy.
        if (columns_[x].weight != 0) blendedColumns_.push_back(static_cast<int>(x));
    }
    across_.assign(size_t{picture.height} * area_.width, 0);
    packed_.assign(picture.width, 0);
    return true;
}

// Every column takes its first pixel, then the few that blend take their mix.
void FrameScaler::scaleAcross(const RgbImage& picture, int row) {
    const uint8_t* source = picture.pixels.data() + size_t{3} * row * picture.width;
    for (uint32_t x = 0; x < picture.width; ++x) packed_[x] = pack(source + 3 * x);
    uint32_t* out = across_.data() + size_t(row) * area_.width;
    const uint32_t* packed = packed_.data();
    const uint32_t* columnSource = columnSource_.data();
    for (int x = 0; x < area_.width; ++x) out[x] = packed[columnSource[x]];
    for (int x : blendedColumns_) {
        const Tap& tap = columns_[x];
        out[x] = blend(packed[tap.first], packed[tap.second], tap.weight);
    }
}

void FrameScaler::drawRow(const FrameTarget& target, int row) {
    const Tap& tap = rows_[row];
    const uint32_t* first = across_.data() + size_t(tap.first) * area_.width;
    const uint32_t* second = across_.data() + size_t(tap.second) * area_.width;
    uint32_t* out = rowOf(target, area_.y + row) + area_.x;
    // At weight 0 the second row contributes nothing, and a copy gives the same pixels as the
    // blend.
    if (tap.weight == 0) {
        std::memcpy(out, first, sizeof(uint32_t) * area_.width);
        return;
    }
    blendRow(out, first, second, area_.width, tap.weight);
}

// Black around the area.
void FrameScaler::clear(const FrameTarget& target) const {
    for (int y = 0; y < target.height; ++y) {
        uint32_t* row = rowOf(target, y);
        // drawRow() never writes outside the area, so whatever stood in these borders would stay.
        // Rows above and below it are black across the full width, the others only at the sides.
        if (y < area_.y || y >= area_.y + area_.height) {
            std::fill_n(row, target.width, 0);
            continue;
        }
        std::fill_n(row, area_.x, 0);
        std::fill_n(row + area_.x + area_.width, target.width - area_.x - area_.width, 0);
    }
}

std::vector<RowSpan> FrameScaler::update(const RgbImage& picture, FrameTarget target, ScaleFilter filter,
                                         bool whole) {
    // reshape() has to come first: after a true `whole` the || would skip it, and the rows would
    // be drawn with tables of the old size.
    whole = reshape(picture, target.width, target.height, filter) || whole || previous_.size() != picture.pixels.size();
    size_t rowBytes = size_t{3} * picture.width;
    changed_.assign(picture.height, whole);
    if (whole) previous_.resize(picture.pixels.size());
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* now = &picture.pixels[y * rowBytes];
        uint8_t* before = &previous_[y * rowBytes];
        // With `whole` set, all rows are already marked and previous_ may hold nothing comparable,
        // so the comparison is left out.
        if (!whole) changed_[y] = std::memcmp(before, now, rowBytes) != 0;
        if (!changed_[y]) continue;
        std::memcpy(before, now, rowBytes);
        scaleAcross(picture, static_cast<int>(y));
    }
    if (whole) {
        clear(target);
        for (int row = 0; row < area_.height; ++row) drawRow(target, row);
        return {{0, height_}};
    }
    std::vector<RowSpan> spans;
    for (int row = 0; row < area_.height; ++row) {
        // A frame row mixes two source rows, so a change in either one makes it stale.
        if (!changed_[rows_[row].first] && !changed_[rows_[row].second]) continue;
        drawRow(target, row);
        int frameRow = area_.y + row;
        // Rows come in ascending order, so comparing with the last span is enough to join
        // neighbours: frame rows 20, 21 and 24 give {20, 2} and {24, 1}.
        if (!spans.empty() && spans.back().first + spans.back().count == frameRow) {
            ++spans.back().count;
        } else {
            spans.push_back({frameRow, 1});
        }
    }
    return spans;
}

std::vector<RowSpan> FrameScaler::update(const RgbImage& picture, int width, int height, ScaleFilter filter,
                                         bool whole) {
    // Only the pixel count is compared. A turn from 640×480 to 480×640 passes unnoticed here, but
    // reshape() sees the new width and has everything drawn.
    bool resized = frame_.size() != size_t(width) * height;
    if (resized) frame_.assign(size_t(width) * height, 0);
    return update(picture, {frame_.data(), width, height, width * 4}, filter, whole || resized);
}
