#include "tools/flash/FlashAnalyser.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kLeastLightChange = 0.1f;  // of the brightest white
constexpr float kDarkerBelow = 0.8f;
constexpr float kRedScale = 320.0f;  // (R - G - B) × 320 must change by more than 20
constexpr float kLeastRedChange = 20.0f;
constexpr float kSaturatedRed = 0.8f;  // R / (R + G + B)
constexpr int kTransitions = 7;        // in a second: more than three flashes
constexpr double kRefresh = 60;        // Hz: transitions within one refresh are concurrent

// sRGB's 8-bit values to linear light, from 0 to 1.
struct LinearTable {
    float of[256];
    LinearTable() {
        for (int v = 0; v < 256; ++v) {
            double c = v / 255.0;
            of[v] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
    }
};
const LinearTable kLinear;

}  // namespace

FlashAnalyser::FlashAnalyser(int width, int height, double rate, int block)
    : width_(width),
      height_(height),
      block_(block),
      cellsAcross_((width + block - 1) / block),
      cellsDown_((height + block - 1) / block),
      fieldWidth_(std::max(1, static_cast<int>(std::lround(width / 3.0 / block)))),
      fieldHeight_(std::max(1, static_cast<int>(std::lround(height / 3.0 / block)))),
      rate_(rate) {
    size_t cells = size_t{1} * cellsAcross_ * cellsDown_;
    light_.resize(cells);
    red_.resize(cells);
    cellR_.resize(cells);
    cellG_.resize(cells);
    cellB_.resize(cells);
}

void FlashAnalyser::turnTo(Swing& swing, float value, bool saturated, int8_t way) const {
    swing.way = way;
    swing.turn = value;
    swing.turnSaturated = saturated;
    swing.at[swing.next] = static_cast<uint32_t>(pictures_);
    swing.next = static_cast<uint8_t>((swing.next + 1) % kTransitions);
    ++swing.count;
}

// A transition is a swing from the last turn (or, before the first, from the
// lowest or highest value so far) that is large enough, against the way it went.
void FlashAnalyser::follow(Swing& swing, float value, bool saturated, bool red) const {
    auto counts = [&](float from, bool fromSaturated) {
        float change = std::fabs(value - from);
        if (red) return change > kLeastRedChange && (fromSaturated || saturated);
        return change >= kLeastLightChange && std::min(from, value) < kDarkerBelow;
    };
    if (swing.way == 0) {
        if (value > swing.low && counts(swing.low, swing.lowSaturated)) return turnTo(swing, value, saturated, +1);
        if (value < swing.high && counts(swing.high, swing.highSaturated)) return turnTo(swing, value, saturated, -1);
        if (value < swing.low) swing.low = value, swing.lowSaturated = saturated;
        if (value > swing.high) swing.high = value, swing.highSaturated = saturated;
        return;
    }
    bool further = swing.way > 0 ? value >= swing.turn : value <= swing.turn;
    if (further) {
        swing.turn = value;
        swing.turnSaturated = saturated;
    } else if (counts(swing.turn, swing.turnSaturated)) {
        turnTo(swing, value, saturated, static_cast<int8_t>(-swing.way));
    }
}

// Seven transitions or more within the second up to this picture, the last of them
// within the last sixtieth of a second: flashes whose transitions fall within one
// refresh of a display are concurrent, for the area they cover together.
bool FlashAnalyser::flashingNow(const Swing& swing) const {
    if (swing.count < kTransitions) return false;
    uint32_t last = swing.at[(swing.next + kTransitions - 1) % kTransitions];
    return static_cast<double>(pictures_ - swing.at[swing.next]) < rate_ &&
           static_cast<double>(pictures_ - last) < rate_ / kRefresh;
}

// The largest share of a field that the mask covers, over every place of the field
// (a summed-area table of the mask).
double FlashAnalyser::worstFieldShare(const std::vector<uint8_t>& mask) const {
    int across = cellsAcross_, down = cellsDown_;
    std::vector<uint32_t> sums(size_t{1} * (across + 1) * (down + 1), 0);
    auto at = [&](int x, int y) -> uint32_t& { return sums[size_t{1} * y * (across + 1) + x]; };
    for (int y = 0; y < down; ++y) {
        uint32_t row = 0;
        for (int x = 0; x < across; ++x) {
            row += mask[size_t{1} * y * across + x];
            at(x + 1, y + 1) = at(x + 1, y) + row;
        }
    }
    int w = std::min(fieldWidth_, across), h = std::min(fieldHeight_, down);
    uint32_t most = 0;
    for (int y = 0; y + h <= down; ++y) {
        for (int x = 0; x + w <= across; ++x) {
            most = std::max(most, at(x + w, y + h) - at(x, y + h) - at(x + w, y) + at(x, y));
        }
    }
    return static_cast<double>(most) / (fieldWidth_ * fieldHeight_);
}

void FlashAnalyser::addPicture(const uint8_t* rgb) {
    std::fill(cellR_.begin(), cellR_.end(), 0.0f);
    std::fill(cellG_.begin(), cellG_.end(), 0.0f);
    std::fill(cellB_.begin(), cellB_.end(), 0.0f);
    for (int y = 0; y < height_; ++y) {
        size_t cellRow = size_t{1} * (y / block_) * cellsAcross_;
        const uint8_t* pixel = rgb + size_t{3} * y * width_;
        for (int x = 0; x < width_; ++x, pixel += 3) {
            size_t cell = cellRow + x / block_;
            cellR_[cell] += kLinear.of[pixel[0]];
            cellG_[cell] += kLinear.of[pixel[1]];
            cellB_[cell] += kLinear.of[pixel[2]];
        }
    }
    std::vector<uint8_t> lightMask(light_.size()), redMask(red_.size());
    size_t lit = 0, reddened = 0;
    for (int cy = 0; cy < cellsDown_; ++cy) {
        for (int cx = 0; cx < cellsAcross_; ++cx) {
            size_t cell = size_t{1} * cy * cellsAcross_ + cx;
            float pixels =
                static_cast<float>(std::min(block_, width_ - cx * block_) * std::min(block_, height_ - cy * block_));
            float r = cellR_[cell] / pixels, g = cellG_[cell] / pixels, b = cellB_[cell] / pixels;
            float light = 0.2126f * r + 0.7152f * g + 0.0722f * b;
            float redness = std::max(0.0f, (r - g - b) * kRedScale);
            bool saturated = r + g + b > 0 && r / (r + g + b) >= kSaturatedRed;
            if (pictures_ == 0) {
                light_[cell].low = light_[cell].high = light;
                red_[cell].low = red_[cell].high = redness;
                red_[cell].lowSaturated = red_[cell].highSaturated = saturated;
            }
            follow(light_[cell], light, false, false);
            follow(red_[cell], redness, saturated, true);
            lit += lightMask[cell] = flashingNow(light_[cell]);
            reddened += redMask[cell] = flashingNow(red_[cell]);
        }
    }
    size_t second = static_cast<size_t>(static_cast<double>(pictures_) / rate_);
    if (seconds_.size() <= second) seconds_.resize(second + 1);
    if (lit > 0) seconds_[second].general = std::max(seconds_[second].general, worstFieldShare(lightMask));
    if (reddened > 0) seconds_[second].red = std::max(seconds_[second].red, worstFieldShare(redMask));
    ++pictures_;
}
