#include "host/recording/GifRecorder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kGlobalBits = 8;       // the global table is written with room for 256 colours
constexpr long kGlobalTableAt = 13;  // after "GIF89a" and the screen

// The fewest bits (at least 2, as GIF asks) that hold numbers up to `largest`.
int codeSizeFor(int largest) {
    int bits = 2;
    while ((1 << bits) <= largest) ++bits;
    return bits;
}

// Runs of equal numbers in a row.
size_t runs(const uint8_t* row, uint32_t width) {
    size_t count = 1;
    for (uint32_t x = 1; x < width; ++x) count += row[x] != row[x - 1];
    return count;
}

}  // namespace

std::unique_ptr<GifRecorder> GifRecorder::open(const std::string& path, Existing existing, std::string& reason) {
    std::unique_ptr<GifRecorder> recorder(new GifRecorder(path, existing));
    if (recorder->file_.stream() == nullptr) {
        reason = recorder->file_.error();
        return nullptr;
    }
    return recorder;
}

bool GifRecorder::addFrame(const DisplayFrame* frame, double seconds) {
    if (error_.empty() && frame != nullptr) {
        if (timeline_.mayBegin()) begin(*frame);
    }
    timeline_.advance(seconds);
    return error_.empty();
}

// A frame begins when the picture differs from the one begun last: its colours, or
// its numbers where the display's damage says they may. The one before is written.
void GifRecorder::begin(const DisplayFrame& frame) {
    const uint32_t* colours = frame.palette.data();
    bool sameColours = std::equal(colours, colours + frame.colours, pending_.colours.begin(), pending_.colours.end());
    if (hasPending_ && sameColours && damage_.sameNumbers(frame, pending_.pixels.data())) {
        damage_.taken(frame);
        return;
    }
    int64_t delay = timeline_.begin();
    if (hasPending_) writeLasting(pending_, delay);
    pending_.pixels.resize(size_t{kRecordingWidth} * kRecordingHeight);
    damage_.copyNumbers(frame, pending_.pixels.data());
    pending_.colours.assign(colours, colours + frame.colours);
    pendingDamage_ = damage_.boxes(frame);
    damage_.taken(frame);
    hasPending_ = true;
}

// The last frame, the trailer, and then the global table, whose colours are known
// only now, over the room left for it in the header.
bool GifRecorder::finish(std::string& reason) {
    if (!hasPending_ && error_.empty()) error_ = "nothing was recorded";
    if (error_.empty() && writeLasting(pending_, timeline_.lastDelay())) {
        putTrailer(bytes_);
        if (send()) {
            putColourTable(bytes_, palette_.colours(), kGlobalBits);
            if (std::fseek(file_.stream(), kGlobalTableAt, SEEK_SET) != 0) fail("cannot write the GIF");
            send();
        }
    }
    if (error_.empty() && !file_.commit()) error_ = file_.error();
    reason = error_;
    return error_.empty();
}

void GifRecorder::fail(const std::string& what) {
    if (error_.empty()) error_ = what + ": " + std::strerror(errno != 0 ? errno : EIO);
}

// Writes out bytes_ and empties it.
bool GifRecorder::send() {
    if (error_.empty() && std::fwrite(bytes_.data(), 1, bytes_.size(), file_.stream()) != bytes_.size())
        fail("cannot write the GIF");
    bytes_.clear();
    return error_.empty();
}

// Marks the pixels the canvas already shows in their colour, and returns the
// smallest rectangle around the others. Numbers change only where the display's
// damage says; so unless a colour changed under its number, only the pixels there
// are looked at: a row drawn again keeps most of its pixels, which are best sent
// transparent.
GifRectangle GifRecorder::markKept(const PalettedFrame& frame) {
    kept_.assign(frame.pixels.size(), 1);
    bool recoloured = frame.colours.size() > shown_.colours.size() ||
                      !std::equal(frame.colours.begin(), frame.colours.end(), shown_.colours.begin());
    std::vector<DamageBox> all{{0, 0, kRecordingWidth, kRecordingHeight}};
    uint32_t left = kRecordingWidth, right = 0, top = kRecordingHeight, bottom = 0;
    for (const DamageBox& box : recoloured ? all : pendingDamage_) {
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            size_t row = size_t{y} * kRecordingWidth;
            const uint8_t* now = &frame.pixels[row];
            const uint8_t* before = &shown_.pixels[row];
            uint8_t* kept = &kept_[row];
            uint32_t first = kRecordingWidth, last = 0;
            for (uint32_t x = box.left; x < box.right; ++x) {
                if (frame.colours[now[x]] == shown_.colours[before[x]]) continue;
                kept[x] = 0;
                first = std::min(first, x);
                last = x;
            }
            if (first == kRecordingWidth) continue;
            left = std::min(left, first);
            right = std::max(right, last + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (top == kRecordingHeight) return {0, 0, 1, 1};
    return {left, top, right - left, bottom - top};
}

// The canvas shows the frame written: its numbers where they changed, its colours.
// Written again (a frame too long for one delay), it changes nothing.
void GifRecorder::show(const PalettedFrame& frame) {
    if (shown_.pixels.empty()) {
        shown_.pixels = frame.pixels;
    } else {
        for (const DamageBox& box : pendingDamage_) {
            for (uint32_t y = box.top; y < box.bottom; ++y) {
                size_t from = size_t{y} * kRecordingWidth + box.left;
                std::memcpy(&shown_.pixels[from], &frame.pixels[from], box.right - box.left);
            }
        }
    }
    shown_.colours = frame.colours;
    pendingDamage_.clear();
}

namespace {

// A table of just the colours the changed pixels take, with one more entry left
// transparent if any pixel of the rectangle is kept (and there is room).
GifRecorder::Numbering localNumbering(const PalettedFrame& frame, const std::array<bool, 256>& drawn, bool anyKept) {
    GifRecorder::Numbering local;
    for (size_t n = 0; n < frame.colours.size(); ++n) {
        if (!drawn[n]) continue;
        auto same = std::find(local.localColours.begin(), local.localColours.end(), frame.colours[n]);
        local.numberOf[n] = static_cast<int>(same - local.localColours.begin());
        if (same == local.localColours.end()) local.localColours.push_back(frame.colours[n]);
    }
    size_t used = local.localColours.size();
    if (anyKept && used < 256) local.transparent = static_cast<int>(used++);
    local.localBits = 1;
    while ((size_t{1} << local.localBits) < used) ++local.localBits;
    local.codeSize = codeSizeFor(static_cast<int>(used) - 1);
    return local;
}

}  // namespace

// The global table's numbers, the changed pixels' colours numbered if they are new;
// false if one of them finds the table full, or no number is spare for transparency.
bool GifRecorder::globalNumbering(const PalettedFrame& frame, const std::array<bool, 256>& drawn, bool anyKept,
                                  Numbering& global) {
    std::array<bool, 257> taken{};
    bool fits = true;
    int largest = 0;
    for (size_t n = 0; n < frame.colours.size(); ++n) {
        int number = drawn[n] ? palette_.number(frame.colours[n]) : palette_.find(frame.colours[n]);
        global.numberOf[n] = number;
        if (!drawn[n]) continue;
        fits = fits && number != GifPalette::kNone;
        if (number == GifPalette::kNone) continue;
        taken[static_cast<size_t>(number)] = true;
        largest = std::max(largest, number);
    }
    if (anyKept) {
        global.transparent = static_cast<int>(std::find(taken.begin(), taken.end(), false) - taken.begin());
        fits = fits && global.transparent < 256;
        largest = std::max(largest, global.transparent);
    }
    global.codeSize = codeSizeFor(largest);
    return fits;
}

// The global numbers if they fit in as few bits as a table of the frame's own
// would take, else that table. Codes need no more bits than the largest number a
// changed pixel takes, so a kept pixel whose number is larger is sent transparent.
GifRecorder::Numbering GifRecorder::numbering(const PalettedFrame& frame, const std::array<bool, 256>& drawn,
                                              bool anyKept) {
    Numbering local = localNumbering(frame, drawn, anyKept);
    Numbering global;
    bool useGlobal = globalNumbering(frame, drawn, anyKept, global) && global.codeSize <= local.codeSize;
    Numbering& how = useGlobal ? global : local;
    for (size_t n = 0; n < frame.colours.size(); ++n) {
        bool sendable = how.numberOf[n] >= 0 && how.numberOf[n] < (1 << how.codeSize);
        how.sendAs[n] = static_cast<uint8_t>(sendable ? how.numberOf[n] : how.transparent);
    }
    return how;
}

// A frame shown for `delay` centiseconds. One longer than a GIF delay holds is
// written once and then repeated, as frames of one transparent pixel that change
// nothing, in equal parts (each well over the 2 cs browsers keep).
bool GifRecorder::writeLasting(const PalettedFrame& frame, int64_t delay) {
    int64_t parts = std::max<int64_t>(1, (delay + kLongestDelay - 1) / kLongestDelay);
    bool written = true;
    for (int64_t part = 0; written && part < parts; ++part) {
        written = write(frame, static_cast<uint16_t>(delay * (part + 1) / parts - delay * part / parts));
    }
    return written;
}

// The first frame is whole. Each after it holds the rectangle of pixels whose
// colour changed; the pixels of the rectangle that did not change may be sent
// transparent, which leaves what the canvas shows.
bool GifRecorder::write(const PalettedFrame& frame, uint16_t delay) {
    GifRectangle box{0, 0, kRecordingWidth, kRecordingHeight};
    if (shown_.pixels.empty()) {
        kept_.assign(frame.pixels.size(), 0);
        putScreen(bytes_, kRecordingWidth, kRecordingHeight, kGlobalBits);
        putColourTable(bytes_, {}, kGlobalBits);  // its colours are written at the end
        putLoopForEver(bytes_);
    } else {
        box = markKept(frame);
    }

    std::array<bool, 256> drawn{};
    uint8_t anyKept = 0;
    for (uint32_t y = box.top; y < box.top + box.height; ++y) {
        for (size_t i = size_t{y} * kRecordingWidth + box.left, end = i + box.width; i < end; ++i) {
            drawn[frame.pixels[i]] |= kept_[i] == 0;
            anyKept |= kept_[i];
        }
    }
    Numbering how = numbering(frame, drawn, anyKept != 0);
    putFrameHead(bytes_, delay, how.transparent, box, how.localBits);
    if (how.localBits > 0) putColourTable(bytes_, how.localColours, how.localBits);
    const std::vector<uint8_t>& sent = numbersToSend(frame, box, how);
    lzw_.encode(sent.data(), sent.size(), how.codeSize, bytes_);
    show(frame);
    return send();
}

// A kept pixel may be sent as transparent or, if its colour is in the table, as
// that colour: the picture decoded is the same. LZW codes long runs best: rows
// left as they were (as the interlaced first routine leaves two in three) are best
// sent transparent, while points drawn and erased on a background are best sent
// with the background as it is, so that the erased ones join it. The frame is sent
// the way that makes fewer runs.
const std::vector<uint8_t>& GifRecorder::numbersToSend(const PalettedFrame& frame, GifRectangle box,
                                                       const Numbering& how) {
    size_t count = size_t{box.width} * box.height;
    clear_.resize(count);
    own_.resize(count);
    uint8_t none = static_cast<uint8_t>(how.transparent);
    size_t clearRuns = 0, ownRuns = 0;
    for (uint32_t y = 0; y < box.height; ++y) {
        size_t from = size_t{box.top + y} * kRecordingWidth + box.left;
        const uint8_t* pixels = &frame.pixels[from];
        const uint8_t* kept = &kept_[from];
        uint8_t* clear = &clear_[size_t{y} * box.width];
        uint8_t* own = &own_[size_t{y} * box.width];
        for (uint32_t x = 0; x < box.width; ++x) {
            own[x] = how.sendAs[pixels[x]];
            clear[x] = kept[x] != 0 ? none : own[x];
        }
        clearRuns += runs(clear, box.width);
        ownRuns += runs(own, box.width);
    }
    return how.transparent < 0 || ownRuns < clearRuns ? own_ : clear_;
}
