#include "host/window/FrameScaler.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t pack(const uint8_t* rgb) { return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]; }

// Red and blue, then green, each weighted at once: no field can carry into the next.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
    uint32_t keep = 256 - weight;
    uint32_t redBlue = (((a & 0xFF00FF) * keep + (b & 0xFF00FF) * weight) >> 8) & 0xFF00FF;
    uint32_t green = (((a & 0x00FF00) * keep + (b & 0x00FF00) * weight) >> 8) & 0x00FF00;
    return redBlue | green;
}

// The same blend over a whole row, byte by byte in 16 bits, which vectorizes
// (alpha stays 0).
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

// Source pixel s into columns [K s, K s + K), for areas a whole multiple of the
// source wide: the compiler makes a few wide stores of each.
template <int K>
void widen(uint32_t* out, const uint32_t* in, int pixels) {
    for (int s = 0; s < pixels; ++s) {
        for (int i = 0; i < K; ++i) out[K * s + i] = in[s];
    }
}

using Widen = void (*)(uint32_t*, const uint32_t*, int);
constexpr Widen kWiden[] = {nullptr,  widen<1>, widen<2>, widen<3>,  widen<4>,  widen<5>, widen<6>,
                            widen<7>, widen<8>, widen<9>, widen<10>, widen<11>, widen<12>};
constexpr int kMostWidened = 12;

uint32_t* rowOf(const FrameTarget& target, int row) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.pixels) + ptrdiff_t{row} * target.pitch);
}

}  // namespace

bool FrameScaler::reshape(const RgbImage& picture, int width, int height, ScaleFilter filter) {
    if (width == width_ && height == height_ && picture.width == sourceWidth_ && picture.height == sourceHeight_ &&
        filter == filter_) {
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
    runs_.clear();
    blendedColumns_.clear();
    for (int x = 0; x < area_.width; ++x) {
        const Tap& tap = columns_[x];
        if (tap.weight != 0) {
            blendedColumns_.push_back(x);
        } else if (!runs_.empty() && runs_.back().source == tap.first && runs_.back().x + runs_.back().count == x) {
            ++runs_.back().count;
        } else {
            runs_.push_back({x, 1, tap.first});
        }
    }
    // Taps only move right, so the area columns that show source column s or any
    // after it begin at the first whose second pixel is s or after; those that show
    // only columns before s end at the first whose first pixel is s or after.
    firstColumnOf_.assign(picture.width + 1, area_.width);
    endColumnOf_.assign(picture.width + 1, area_.width);
    for (int s = 0, x = 0, end = 0; s <= static_cast<int>(picture.width); ++s) {
        while (x < area_.width && columns_[x].second < s) ++x;
        while (end < area_.width && columns_[end].first < s) ++end;
        firstColumnOf_[s] = x;
        endColumnOf_[s] = end;
    }
    // Whole multiples, each source pixel repeated as it is, are widened in one pass.
    int across = area_.width / static_cast<int>(picture.width);
    multiple_ = across * static_cast<int>(picture.width) == area_.width && across <= kMostWidened ? across : 0;
    for (int x = 0; x < area_.width && multiple_ != 0; ++x) {
        if (columns_[x].weight != 0 || columns_[x].first != x / multiple_) multiple_ = 0;
    }
    source_.assign(size_t{picture.width} * picture.height, 0);
    scaled_.assign(size_t{picture.height} * (area_.width + kRunStep), 0);
    return true;
}

// Keeps the picture as 0x00RRGGBB and notes which columns of each row changed.
void FrameScaler::takePicture(const RgbImage& picture, bool whole) {
    size_t rowBytes = size_t{3} * picture.width;
    int width = static_cast<int>(picture.width);
    changed_.assign(picture.height, whole ? Change{0, width} : Change{});
    if (whole) previous_.resize(picture.pixels.size());
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* now = &picture.pixels[y * rowBytes];
        uint8_t* before = &previous_[y * rowBytes];
        Change& change = changed_[y];
        if (!whole) {
            if (std::memcmp(before, now, rowBytes) == 0) continue;
            int left = 0;
            int right = width;
            while (std::memcmp(before + 3 * left, now + 3 * left, 3) == 0) ++left;
            while (std::memcmp(before + 3 * (right - 1), now + 3 * (right - 1), 3) == 0) --right;
            change = {left, right};
        }
        std::memcpy(before + 3 * change.left, now + 3 * change.left, size_t{3} * (change.right - change.left));
        uint32_t* packed = source_.data() + size_t{y} * picture.width;
        for (int x = change.left; x < change.right; ++x) packed[x] = pack(now + 3 * x);
        scaleAcross(static_cast<int>(y), change);
    }
}

// A source row across area columns [left, right) of its line: each run of columns
// filled from one pixel, eight at a time where the overshoot stays inside (it is
// overwritten by the runs after it), then the columns that blend two pixels. The
// rest of the line is left as it was.
void FrameScaler::scaleAcross(int row, Change source) {
    Change columns = frameColumns(source);
    if (columns.left >= columns.right) return;
    const uint32_t* pixels = sourceRow(row);
    uint32_t* line = scaledRow(row);
    if (multiple_ != 0) {
        kWiden[multiple_](line + multiple_ * source.left, pixels + source.left, source.right - source.left);
        return;
    }
    auto run = std::upper_bound(runs_.begin(), runs_.end(), columns.left, [](int x, const Run& r) { return x < r.x; });
    if (run != runs_.begin()) --run;
    for (; run != runs_.end() && run->x < columns.right; ++run) {
        uint32_t value = pixels[run->source];
        int from = std::max(run->x, columns.left);
        int to = std::min(run->x + run->count, columns.right);
        if (from + (to - from + kRunStep - 1) / kRunStep * kRunStep <= columns.right) {
            for (int x = from; x < to; x += kRunStep) {
                for (int i = 0; i < kRunStep; ++i) line[x + i] = value;
            }
        } else {
            std::fill(line + from, line + to, value);
        }
    }
    for (auto x = std::lower_bound(blendedColumns_.begin(), blendedColumns_.end(), columns.left);
         x != blendedColumns_.end() && *x < columns.right; ++x) {
        const Tap& column = columns_[*x];
        line[*x] = blend(pixels[column.first], pixels[column.second], column.weight);
    }
}

// The area columns that show any of these source columns.
FrameScaler::Change FrameScaler::frameColumns(Change change) const {
    if (change.left >= change.right) return {};
    return {firstColumnOf_[change.left], endColumnOf_[change.right]};
}

// Area row `row`, columns [left, right): its source row's line, or its two blended.
void FrameScaler::drawRow(const FrameTarget& target, int row, int left, int right) {
    const Tap& tap = rows_[row];
    uint32_t* out = rowOf(target, area_.y + row) + area_.x + left;
    const uint32_t* first = scaledRow(tap.first) + left;
    if (tap.weight == 0) {
        std::memcpy(out, first, sizeof(uint32_t) * (right - left));
    } else {
        blendRow(out, first, scaledRow(tap.second) + left, right - left, tap.weight);
    }
}

// Black around the area.
void FrameScaler::clear(const FrameTarget& target) const {
    for (int y = 0; y < target.height; ++y) {
        uint32_t* row = rowOf(target, y);
        if (y < area_.y || y >= area_.y + area_.height) {
            std::fill_n(row, target.width, 0);
            continue;
        }
        std::fill_n(row, area_.x, 0);
        std::fill_n(row + area_.x + area_.width, target.width - area_.x - area_.width, 0);
    }
}

std::vector<RowSpan> FrameScaler::update(const RgbImage& picture, FrameTarget target, ScaleFilter filter, bool whole) {
    whole = reshape(picture, target.width, target.height, filter) || whole || previous_.size() != picture.pixels.size();
    takePicture(picture, whole);
    return whole ? drawWhole(target) : drawChanged(target);
}

std::vector<RowSpan> FrameScaler::drawWhole(const FrameTarget& target) {
    clear(target);
    for (int row = 0; row < area_.height; ++row) drawRow(target, row, 0, area_.width);
    return {{0, height_, 0, width_}};
}

// Consecutive changed rows make one span, as wide as all their changes together.
std::vector<RowSpan> FrameScaler::drawChanged(const FrameTarget& target) {
    std::vector<RowSpan> spans;
    for (int row = 0; row < area_.height; ++row) {
        Change first = frameColumns(changed_[rows_[row].first]);
        Change second = frameColumns(changed_[rows_[row].second]);
        if (first.left >= first.right) first = second;
        if (second.left >= second.right) second = first;
        int left = std::min(first.left, second.left);
        int right = std::max(first.right, second.right);
        if (left >= right) continue;
        drawRow(target, row, left, right);
        int frameRow = area_.y + row;
        int frameLeft = area_.x + left;
        if (!spans.empty() && spans.back().first + spans.back().count == frameRow) {
            RowSpan& span = spans.back();
            int spanRight = std::max(span.left + span.width, area_.x + right);
            span.left = std::min(span.left, frameLeft);
            span.width = spanRight - span.left;
            ++span.count;
        } else {
            spans.push_back({frameRow, 1, frameLeft, right - left});
        }
    }
    return spans;
}

std::vector<RowSpan> FrameScaler::update(const RgbImage& picture, int width, int height, ScaleFilter filter,
                                         bool whole) {
    bool resized = frame_.size() != size_t(width) * height;
    if (resized) frame_.assign(size_t(width) * height, 0);
    return update(picture, {frame_.data(), width, height, width * 4}, filter, whole || resized);
}
