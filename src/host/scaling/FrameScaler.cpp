#include "host/scaling/FrameScaler.h"

#include <algorithm>
#include <cstring>

#include "host/scaling/PixelBlend.h"

namespace {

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
// Up to this multiple a pixel is widened with a store or two, as fast as a copy, so
// frame rows are widened from the source; past it they copy the row's kept line.
constexpr int kMostWidenedInFrame = 4;

uint32_t* rowOf(const FrameTarget& target, int row) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(target.pixels) + ptrdiff_t{row} * target.pitch);
}

using Change = FrameScaler::Change;

// Frame columns between two changes of a row that are drawn with them, as one:
// a short copy costs less than a call of its own.
constexpr int kFrameGap = 32;

// The union of two lists of changes in frame columns, each in order, as a list in
// order whose changes are more than kFrameGap columns apart.
void unite(std::vector<Change>& out, const Change* a, const Change* aEnd, const Change* b, const Change* bEnd) {
    out.clear();
    while (a != aEnd || b != bEnd) {
        const Change* next = (b == bEnd || (a != aEnd && a->left <= b->left)) ? a++ : b++;
        if (next->left >= next->right) continue;
        if (!out.empty() && next->left <= out.back().right + kFrameGap) {
            out.back().right = std::max(out.back().right, next->right);
        } else {
            out.push_back(*next);
        }
    }
}

}  // namespace

bool FrameScaler::reshape(const DisplayFrame& picture, int width, int height, ScaleFilter filter) {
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
    // Source column s is shown by area columns [endColumnOf_[s], endColumnOf_[s + 1]):
    // those that copy it, then those that blend it with the next.
    copiesEnd_.assign(picture.width, 0);
    for (uint32_t s = 0; s < picture.width; ++s) {
        int x = endColumnOf_[s];
        while (x < endColumnOf_[s + 1] && columns_[x].weight == 0) ++x;
        copiesEnd_[s] = x;
    }
    // Whole multiples, each source pixel repeated as it is, are widened in one pass.
    int across = area_.width / static_cast<int>(picture.width);
    multiple_ = across * static_cast<int>(picture.width) == area_.width && across <= kMostWidened ? across : 0;
    for (int x = 0; x < area_.width && multiple_ != 0; ++x) {
        if (columns_[x].weight != 0 || columns_[x].first != x / multiple_) multiple_ = 0;
    }
    source_.assign(size_t{picture.width} * picture.height, 0);
    blended_.assign(picture.width, 0);
    scaled_.assign(size_t{picture.height} * (area_.width + kRunStep), 0);
    return true;
}

// Keeps the picture's changed pixels as 0x00RRGGBB, scales their rows across, and
// notes which columns of each row changed: the boxes' rows, in order, those of a
// row that touch made one.
void FrameScaler::takePicture(const DisplayFrame& picture, bool whole, std::span<const DamageBox> boxes) {
    changes_.clear();
    frameChanges_.clear();
    rowChanges_.assign(picture.height + 1, 0);
    noted_.clear();
    if (whole) {
        for (uint32_t y = 0; y < picture.height; ++y) noted_.push_back({y, {0, static_cast<int>(picture.width)}});
    } else {
        for (const DamageBox& box : boxes) {
            for (uint32_t y = box.top; y < box.bottom; ++y) {
                noted_.push_back({y, {static_cast<int>(box.left), static_cast<int>(box.right)}});
            }
        }
        auto before = [](const Noted& a, const Noted& b) {
            return a.row != b.row ? a.row < b.row : a.change.left < b.change.left;
        };
        // One frame's boxes of a row each are in order already; a text frame's are not.
        if (!std::is_sorted(noted_.begin(), noted_.end(), before)) std::sort(noted_.begin(), noted_.end(), before);
    }
    for (size_t i = 0; i < noted_.size();) {
        uint32_t y = noted_[i].row;
        size_t first = changes_.size();
        for (; i < noted_.size() && noted_[i].row == y; ++i) {
            Change change = noted_[i].change;
            if (changes_.size() > first && change.left <= changes_.back().right) {
                changes_.back().right = std::max(changes_.back().right, change.right);
            } else {
                changes_.push_back(change);
            }
        }
        const uint8_t* numbers = picture.pixels.data() + size_t{y} * picture.width;
        uint32_t* packed = source_.data() + size_t{y} * picture.width;
        for (size_t c = first; c < changes_.size(); ++c) {
            Change change = changes_[c];
            frameChanges_.push_back(frameColumns(change));
            throughPalette(picture.palette, numbers + change.left, change.right - change.left, PixelLayout::Xrgb,
                           packed + change.left);
            scaleAcross(static_cast<int>(y), change);
        }
        rowChanges_[y + 1] = static_cast<uint32_t>(changes_.size());
    }
    for (uint32_t y = 1; y <= picture.height; ++y) rowChanges_[y] = std::max(rowChanges_[y], rowChanges_[y - 1]);
    noted_.clear();
}

// A source row's pixels [left, right) across its line; the pixel before them too,
// for the columns that blend it with the first. Each pixel's columns are a run that
// copies it, written eight at a time where the overshoot lands in columns drawn
// after it, then any that blend it with the next. The rest of the line is left as
// it was.
void FrameScaler::scaleAcross(int row, Change source) {
    if (source.left >= source.right) return;
    const uint32_t* pixels = sourceRow(row);
    uint32_t* line = scaledRow(row);
    if (multiple_ != 0) {  // a line is kept only where frame rows copy it
        if (multiple_ > kMostWidenedInFrame) {
            kWiden[multiple_](line + multiple_ * source.left, pixels + source.left, source.right - source.left);
        }
        return;
    }
    const int limit = endColumnOf_[source.right];
    for (int s = std::max(source.left - 1, 0); s < source.right; ++s) {
        const uint32_t value = pixels[s];
        const int start = endColumnOf_[s];
        const int copies = copiesEnd_[s];
        if (copies - start <= kRunStep && start + kRunStep <= limit) {
            for (int i = 0; i < kRunStep; ++i) line[start + i] = value;
        } else {
            std::fill(line + start, line + copies, value);
        }
        for (int x = copies; x < endColumnOf_[s + 1]; ++x) {
            const Tap& tap = columns_[x];
            line[x] = blend(value, pixels[tap.second], tap.weight);
        }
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
    if (multiple_ != 0 && (tap.weight != 0 || multiple_ <= kMostWidenedInFrame)) {
        return drawWidened(out, tap, left, right);
    }
    const uint32_t* first = scaledRow(tap.first) + left;
    if (tap.weight == 0) {
        std::memcpy(out, first, sizeof(uint32_t) * (right - left));
    } else {
        blendRow(out, first, scaledRow(tap.second) + left, right - left, tap.weight);
    }
}

// A whole multiple across: the source row, or two blended (which is the blend of
// their lines at a fraction of the work), widened straight into the frame. The
// columns asked for are whole source pixels, since every change in frame columns
// begins and ends at one.
void FrameScaler::drawWidened(uint32_t* out, const Tap& tap, int left, int right) {
    int from = left / multiple_;
    int count = right / multiple_ - from;
    const uint32_t* pixels = sourceRow(tap.first) + from;
    if (tap.weight != 0) {
        blendRow(blended_.data(), pixels, sourceRow(tap.second) + from, count, tap.weight);
        pixels = blended_.data();
    }
    kWiden[multiple_](out, pixels, count);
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

std::vector<RowSpan> FrameScaler::update(const DisplayFrame& picture, FrameTarget target, ScaleFilter filter,
                                         bool whole) {
    // New colours or a new size: every pixel may have changed.
    Damage since = picture.changedSince(drawn_);
    drawn_ = picture.serial;
    whole = reshape(picture, target.width, target.height, filter) || whole || since.all || since.paletteChanged;
    takePicture(picture, whole, since.boxes);
    return whole ? drawWhole(target) : drawChanged(target);
}

std::vector<RowSpan> FrameScaler::drawWhole(const FrameTarget& target) {
    clear(target);
    for (int row = 0; row < area_.height; ++row) drawRow(target, row, 0, area_.width);
    return {{0, height_, 0, width_}};
}

// Each frame row is drawn again where either source row it shows changed.
// Consecutive changed rows make one span, as wide as all their changes together,
// while that box is not much larger than what was drawn in it: a span is one copy
// for the display server, so a few boxes that fit a shape (the second routine's
// diamond) cost it less than one around all of it, and far less than one a row.
std::vector<RowSpan> FrameScaler::drawChanged(const FrameTarget& target) {
    std::vector<RowSpan> spans;
    int64_t drawnInSpan = 0;
    std::vector<Change> columns;
    const Change* shown = frameChanges_.data();
    for (int row = 0; row < area_.height; ++row) {
        const Tap& tap = rows_[row];
        const Change* first = shown + rowChanges_[tap.first];
        const Change* firstEnd = shown + rowChanges_[tap.first + 1];
        const Change* second = shown + rowChanges_[tap.second];
        const Change* secondEnd = tap.second == tap.first ? second : shown + rowChanges_[tap.second + 1];
        unite(columns, first, firstEnd, second, secondEnd);
        if (columns.empty()) continue;
        for (const Change& change : columns) drawRow(target, row, change.left, change.right);
        int left = columns.front().left, right = columns.back().right;
        RowSpan drawn{area_.y + row, 1, area_.x + left, right - left};
        if (!spans.empty() && spans.back().first + spans.back().count == drawn.first) {
            RowSpan grown = spans.back();
            int grownRight = std::max(grown.left + grown.width, drawn.left + drawn.width);
            grown.left = std::min(grown.left, drawn.left);
            grown.width = grownRight - grown.left;
            ++grown.count;
            if (int64_t{grown.width} * grown.count * 4 <= (drawnInSpan + drawn.width) * 5) {
                spans.back() = grown;
                drawnInSpan += drawn.width;
                continue;
            }
        }
        spans.push_back(drawn);
        drawnInSpan = drawn.width;
    }
    return spans;
}

std::vector<RowSpan> FrameScaler::update(const DisplayFrame& picture, int width, int height, ScaleFilter filter,
                                         bool whole) {
    bool resized = frame_.size() != size_t(width) * height;
    if (resized) frame_.assign(size_t(width) * height, 0);
    return update(picture, {frame_.data(), width, height, width * 4}, filter, whole || resized);
}
