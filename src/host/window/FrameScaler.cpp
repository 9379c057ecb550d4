#include "host/window/FrameScaler.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs are written eight pixels at a time; line_ has room for the last one's overshoot.
constexpr int kRunStep = 8;

uint32_t pack(const uint8_t* rgb) { return uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2]; }

// Red and blue, then green, each weighted at once: no field can carry into the next.
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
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

// Source pixel s into columns [K s, K s + K), for areas a whole multiple of the
// source wide: the compiler makes a few wide stores of each.
template <int K>
void widen(uint32_t* out, const uint32_t* in, int pixels) {
    for (int s = 0; s < pixels; ++s) {
        for (int i = 0; i < K; ++i) out[K * s + i] = in[s];
    }
}

using Widen = void (*)(uint32_t*, const uint32_t*, int);
constexpr Widen kWiden[] = {nullptr,   widen<1>, widen<2>, widen<3>, widen<4>,
                            widen<5>, widen<6>, widen<7>, widen<8>};
constexpr int kMostWidened = 8;

uint32_t* rowOf(const FrameTarget& target, int row) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.pixels) + ptrdiff_t{row} * target.pitch);
}

}  // namespace

bool FrameScaler::reshape(const RgbImage& picture, int width, int height, ScaleFilter filter) {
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
    // Whole multiples, each source pixel repeated as it is, are widened in one pass.
    int across = area_.width / static_cast<int>(picture.width);
    multiple_ = across * static_cast<int>(picture.width) == area_.width && across <= kMostWidened ? across : 0;
    for (int x = 0; x < area_.width && multiple_ != 0; ++x) {
        if (columns_[x].weight != 0 || columns_[x].first != x / multiple_) multiple_ = 0;
    }
    source_.assign(size_t{picture.width} * picture.height, 0);
    mixed_.assign(picture.width, 0);
    line_.assign(size_t(area_.width) + kRunStep, 0);
    return true;
}

// line_ as frame rows with this tap show it: the source row, or the two blended,
// widened (each run of columns filled from one pixel, eight at a time: a run's
// overshoot is overwritten by the runs after it), then the columns that blend two
// pixels, blended across first and down second as a texture filter would.
void FrameScaler::buildLine(const Tap& tap) {
    const uint32_t* first = sourceRow(tap.first);
    const uint32_t* second = sourceRow(tap.second);
    const uint32_t* pixels = first;
    if (tap.weight != 0) {
        blendRow(mixed_.data(), first, second, static_cast<int>(sourceWidth_), tap.weight);
        pixels = mixed_.data();
    }
    uint32_t* line = line_.data();
    if (multiple_ != 0) {
        kWiden[multiple_](line, pixels, static_cast<int>(sourceWidth_));
    } else {
        for (const Run& run : runs_) {
            uint32_t value = pixels[run.source];
            for (int x = run.x; x < run.x + run.count; x += kRunStep) {
                for (int i = 0; i < kRunStep; ++i) line[x + i] = value;
            }
        }
    }
    for (int x : blendedColumns_) {
        const Tap& column = columns_[x];
        uint32_t top = blend(first[column.first], first[column.second], column.weight);
        if (tap.weight == 0) {
            line[x] = top;
        } else {
            line[x] = blend(top, blend(second[column.first], second[column.second], column.weight), tap.weight);
        }
    }
    lineSource_ = tap.weight == 0 ? tap.first : -1;
}

void FrameScaler::drawRow(const FrameTarget& target, int row) {
    const Tap& tap = rows_[row];
    if (tap.weight != 0 || tap.first != lineSource_) buildLine(tap);
    std::memcpy(rowOf(target, area_.y + row) + area_.x, line_.data(), sizeof(uint32_t) * area_.width);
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

std::vector<RowSpan> FrameScaler::update(const RgbImage& picture, FrameTarget target, ScaleFilter filter,
                                         bool whole) {
    whole = reshape(picture, target.width, target.height, filter) || whole || previous_.size() != picture.pixels.size();
    size_t rowBytes = size_t{3} * picture.width;
    changed_.assign(picture.height, whole);
    if (whole) previous_.resize(picture.pixels.size());
    for (uint32_t y = 0; y < picture.height; ++y) {
        const uint8_t* now = &picture.pixels[y * rowBytes];
        uint8_t* before = &previous_[y * rowBytes];
        if (!whole) changed_[y] = std::memcmp(before, now, rowBytes) != 0;
        if (!changed_[y]) continue;
        std::memcpy(before, now, rowBytes);
        uint32_t* packed = source_.data() + size_t{y} * picture.width;
        for (uint32_t x = 0; x < picture.width; ++x) packed[x] = pack(now + 3 * x);
    }
    lineSource_ = -1;
    return whole ? drawWhole(target) : drawChanged(target);
}

std::vector<RowSpan> FrameScaler::drawWhole(const FrameTarget& target) {
    clear(target);
    for (int row = 0; row < area_.height; ++row) drawRow(target, row);
    return {{0, height_}};
}

std::vector<RowSpan> FrameScaler::drawChanged(const FrameTarget& target) {
    std::vector<RowSpan> spans;
    for (int row = 0; row < area_.height; ++row) {
        if (!changed_[rows_[row].first] && !changed_[rows_[row].second]) continue;
        drawRow(target, row);
        int frameRow = area_.y + row;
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
    bool resized = frame_.size() != size_t(width) * height;
    if (resized) frame_.assign(size_t(width) * height, 0);
    return update(picture, {frame_.data(), width, height, width * 4}, filter, whole || resized);
}
