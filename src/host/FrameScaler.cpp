#include "host/FrameScaler.h"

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
    across_.assign(size_t{picture.height} * area_.width, 0);
    packed_.assign(picture.width, 0);
    frame_.assign(size_t(width) * height, 0);
    return true;
}

void FrameScaler::scaleAcross(const RgbImage& picture, int row) {
    const uint8_t* source = picture.pixels.data() + size_t{3} * row * picture.width;
    for (uint32_t x = 0; x < picture.width; ++x) packed_[x] = pack(source + 3 * x);
    uint32_t* out = across_.data() + size_t(row) * area_.width;
    for (int x = 0; x < area_.width; ++x) {
        const Tap& tap = columns_[x];
        out[x] = tap.weight == 0 ? packed_[tap.first] : blend(packed_[tap.first], packed_[tap.second], tap.weight);
    }
}

void FrameScaler::drawRow(int row) {
    const Tap& tap = rows_[row];
    const uint32_t* first = across_.data() + size_t(tap.first) * area_.width;
    const uint32_t* second = across_.data() + size_t(tap.second) * area_.width;
    uint32_t* out = frame_.data() + size_t(area_.y + row) * width_ + area_.x;
    if (tap.weight == 0) {
        std::memcpy(out, first, sizeof(uint32_t) * area_.width);
        return;
    }
    blendRow(out, first, second, area_.width, tap.weight);
}

std::vector<RowSpan> FrameScaler::update(const RgbImage& picture, int width, int height, ScaleFilter filter) {
    bool whole = reshape(picture, width, height, filter) || previous_.size() != picture.pixels.size();
    size_t rowBytes = size_t{3} * picture.width;
    std::vector<bool> changed(picture.height, whole);
    for (uint32_t y = 0; y < picture.height; ++y) {
        if (!whole) changed[y] = std::memcmp(&previous_[y * rowBytes], &picture.pixels[y * rowBytes], rowBytes) != 0;
        if (changed[y]) scaleAcross(picture, static_cast<int>(y));
    }
    previous_ = picture.pixels;
    if (whole) {
        for (int row = 0; row < area_.height; ++row) drawRow(row);
        return {{0, height_}};
    }
    std::vector<RowSpan> spans;
    for (int row = 0; row < area_.height; ++row) {
        if (!changed[rows_[row].first] && !changed[rows_[row].second]) continue;
        drawRow(row);
        int frameRow = area_.y + row;
        if (!spans.empty() && spans.back().first + spans.back().count == frameRow) {
            ++spans.back().count;
        } else {
            spans.push_back({frameRow, 1});
        }
    }
    return spans;
}
