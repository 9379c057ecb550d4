#include "host/recording/GifLzw.h"

#include <algorithm>

namespace {

constexpr uint32_t kCodes = 4096;  // 12-bit codes
constexpr int kWidestCode = 12;
// The full table is kept while a code covers at least this share of the pixels a
// code covered while it was filling.
constexpr double kKeptShare = 0.4;
constexpr double kAveragedCodes = 16;

}  // namespace

void GifLzw::put(uint32_t code) {
    bits_ |= uint64_t{code} << bitCount_;
    bitCount_ += width_;
    while (bitCount_ >= 8) {
        packed_.push_back(static_cast<uint8_t>(bits_));
        bits_ >>= 8;
        bitCount_ -= 8;
    }
}

void GifLzw::startTable() {
    for (uint32_t at : added_) next_[at] = 0;
    added_.clear();
    width_ = codeSize_ + 1;
    nextCode_ = (1u << codeSize_) + 2;
}

void GifLzw::encode(const uint8_t* numbers, size_t count, int codeSize, std::vector<uint8_t>& out) {
    if (next_.empty()) next_.assign(size_t{kCodes} << 8, 0);
    codeSize_ = codeSize;
    const uint32_t clear = 1u << codeSize, end = clear + 1;
    packed_.clear();
    bits_ = 0;
    bitCount_ = 0;
    startTable();
    put(clear);

    size_t tableStart = 0;   // the pixel the table began at
    size_t stringStart = 0;  // the pixel the current string began at
    double filledRun = 0;    // pixels a code covered while the table was filling
    double recentRun = 0;    // the same, on average over the last codes sent since
    uint32_t string = numbers[0];
    for (size_t i = 1; i < count; ++i) {
        size_t at = (size_t{string} << codeSize) | numbers[i];
        if (next_[at] != 0) {
            string = next_[at];
            continue;
        }
        put(string);
        double run = static_cast<double>(i - stringStart);
        stringStart = i;
        if (nextCode_ < kCodes) {
            next_[at] = static_cast<uint16_t>(nextCode_);
            added_.push_back(static_cast<uint32_t>(at));
            // The decoder adds each string one code later, so the width grows once
            // the code just added needs it.
            if (nextCode_ == (1u << width_) && width_ < kWidestCode) ++width_;
            if (++nextCode_ == kCodes) {
                filledRun = static_cast<double>(i - tableStart) / static_cast<double>(kCodes - end - 1);
                recentRun = filledRun;
            }
        } else {
            recentRun += (run - recentRun) / kAveragedCodes;
            if (recentRun < kKeptShare * filledRun) {
                put(clear);
                startTable();
                tableStart = i;
            }
        }
        string = numbers[i];
    }
    put(string);
    // As if the string after it were added: the decoder widens its codes by then.
    if (nextCode_ == (1u << width_) && width_ < kWidestCode) ++width_;
    put(end);
    if (bitCount_ > 0) packed_.push_back(static_cast<uint8_t>(bits_));
    startTable();

    out.push_back(static_cast<uint8_t>(codeSize));
    for (size_t from = 0; from < packed_.size(); from += 255) {
        size_t length = std::min<size_t>(255, packed_.size() - from);
        out.push_back(static_cast<uint8_t>(length));
        out.insert(out.end(), packed_.begin() + static_cast<std::ptrdiff_t>(from),
                   packed_.begin() + static_cast<std::ptrdiff_t>(from + length));
    }
    out.push_back(0);
}
