#include "host/recording/GifRecorder.h"

#include <gif_lib.h>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <numeric>

namespace {

int writeBytes(GifFileType* gif, const GifByteType* bytes, int count) {
    return static_cast<int>(std::fwrite(bytes, 1, count, static_cast<std::FILE*>(gif->UserData)));
}

// A colour table of a power of two entries, padded with black.
ColorMapObject* makeTable(const std::vector<uint32_t>& colours, size_t entries) {
    ColorMapObject* table = GifMakeMapObject(static_cast<int>(entries), nullptr);
    for (size_t i = 0; i < entries; ++i) {
        uint32_t c = i < colours.size() ? colours[i] : 0;
        table->Colors[i] = {static_cast<GifByteType>(c >> 16), static_cast<GifByteType>(c >> 8),
                            static_cast<GifByteType>(c)};
    }
    return table;
}

// Table size: a power of two, at least 2, holding this many entries.
size_t tableEntries(size_t used) {
    size_t entries = 2;
    while (entries < used && entries < 256) entries *= 2;
    return entries;
}

// The smallest rectangle holding every pixel not kept (kept[i] == 0).
GifRectangle changedRectangle(const std::vector<uint8_t>& kept) {
    uint32_t left = kRecordingWidth, right = 0, top = kRecordingHeight, bottom = 0;
    for (uint32_t y = 0; y < kRecordingHeight; ++y) {
        const uint8_t* row = &kept[y * kRecordingWidth];
        const void* found = std::memchr(row, 0, kRecordingWidth);
        if (found == nullptr) continue;
        uint32_t x = static_cast<uint32_t>(static_cast<const uint8_t*>(found) - row);
        uint32_t last = kRecordingWidth - 1;
        while (row[last] != 0) --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (top == kRecordingHeight) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

// Runs of equal numbers in a row.
size_t runs(const GifByteType* row, uint32_t width) {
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

GifRecorder::~GifRecorder() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

bool GifRecorder::addFrame(const Vga& vga, uint64_t frame, double seconds) {
    if (error_.empty() && timeline_.mayBegin()) {
        PalettedFrame now = palettedFrame(vga, frame);
        if (!hasPending_ || now != pending_) {
            uint16_t delay = timeline_.begin();
            if (hasPending_) write(pending_, delay);
            pending_ = std::move(now);
            hasPending_ = true;
        }
    }
    timeline_.advance(seconds);
    return error_.empty();
}

bool GifRecorder::finish(std::string& reason) {
    if (!hasPending_ && error_.empty()) error_ = "nothing was recorded";
    if (error_.empty()) write(pending_, timeline_.lastDelay());
    if (gif_ != nullptr) {
        int error = 0;
        if (EGifCloseFile(gif_, &error) != GIF_OK) fail("cannot finish the GIF", error);
        gif_ = nullptr;
    }
    if (error_.empty() && !file_.commit()) error_ = file_.error();
    reason = error_;
    return error_.empty();
}

void GifRecorder::fail(const std::string& what, int error) {
    if (!error_.empty()) return;
    error_ = what + ": " + GifErrorString(error);
    // A write that failed (a full disk) says why.
    if (file_.stream() != nullptr && std::ferror(file_.stream()))
        error_ += std::string(" (") + std::strerror(errno) + ")";
}

// The header: GIF89a, 640 × 480, the first frame's colours, and looping for ever.
bool GifRecorder::start(const PalettedFrame& first) {
    int error = 0;
    gif_ = EGifOpen(file_.stream(), writeBytes, &error);
    if (gif_ == nullptr) {
        fail("cannot start the GIF", error);
        return false;
    }
    EGifSetGifVersion(gif_, true);
    globalColours_ = first.colours;
    ColorMapObject* table = makeTable(globalColours_, tableEntries(globalColours_.size()));
    static const GifByteType kLoop[] = {1, 0, 0};
    bool written = EGifPutScreenDesc(gif_, kRecordingWidth, kRecordingHeight, 8, 0, table) == GIF_OK &&
                   EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                   EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
                   EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
    GifFreeMapObject(table);
    if (!written) fail("cannot write the GIF", gif_->Error);
    return written;
}

// Marks the pixels the canvas already shows in their colour (where the numbers
// are the same and so are the colours, without looking the colours up).
void GifRecorder::markKept(const PalettedFrame& frame) {
    size_t count = frame.pixels.size();
    kept_.resize(count);
    const uint8_t* now = frame.pixels.data();
    const uint8_t* before = shown_.pixels.data();
    const uint32_t* colours = frame.colours.data();
    const uint32_t* shownColours = shown_.colours.data();
    bool sameColours = frame.colours == shown_.colours;
    for (size_t i = 0; i < count; ++i) {
        kept_[i] = (sameColours && now[i] == before[i]) || colours[now[i]] == shownColours[before[i]];
    }
}

// Each frame holds the rectangle of pixels whose colour changed, in a table of
// only the colours those pixels take, so that a frame of few colours is coded in
// few bits; the pixels of the rectangle that did not change may take one more
// number, transparent, which leaves what the canvas shows. The first frame is whole,
// in the global table.
bool GifRecorder::write(const PalettedFrame& frame, uint16_t delay) {
    if (gif_ == nullptr && !start(frame)) return false;
    bool first = shown_.pixels.empty();
    if (first) {
        kept_.assign(frame.pixels.size(), 0);
    } else {
        markKept(frame);
    }
    GifRectangle box = changedRectangle(kept_);

    // Local numbers for the colours of the changed pixels, in the order they appear.
    std::array<int, 256> local;
    local.fill(-1);
    std::vector<uint32_t> colours;
    bool anyKept = false;
    if (first) {
        colours = globalColours_;
        std::iota(local.begin(), local.end(), 0);
    }
    for (uint32_t y = box.top; y < box.top + box.height && !first; ++y) {
        for (uint32_t i = y * kRecordingWidth + box.left, end = i + box.width; i < end; ++i) {
            uint8_t number = frame.pixels[i];
            if (kept_[i] != 0) {
                anyKept = true;
            } else if (local[number] < 0) {
                auto same = std::find(colours.begin(), colours.end(), frame.colours[number]);
                local[number] = static_cast<int>(same - colours.begin());
                if (same == colours.end()) colours.push_back(frame.colours[number]);
            }
        }
    }
    int transparent = anyKept ? static_cast<int>(colours.size()) : -1;
    size_t entries = tableEntries(colours.size() + (anyKept ? 1 : 0));

    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ColorMapObject* table = first ? nullptr : makeTable(colours, entries);
    bool written = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                   EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, table) == GIF_OK;
    if (table != nullptr) GifFreeMapObject(table);
    const std::vector<GifByteType>& sent = numbersToSend(frame, box, local, transparent);
    for (uint32_t y = 0; written && y < box.height; ++y) {
        GifByteType* line = const_cast<GifByteType*>(&sent[size_t{y} * box.width]);
        written = EGifPutLine(gif_, line, static_cast<int>(box.width)) == GIF_OK;
    }
    if (!written) fail("cannot write the GIF", gif_->Error);
    shown_ = frame;
    return written;
}

// A kept pixel may be sent as transparent or, if its colour is in the table, as
// that colour: the picture decoded is the same. LZW codes long runs best: rows
// left as they were (as the interlaced first routine leaves two in three) are best
// sent transparent, while points drawn and erased on a background are best sent
// with the background as it is, so that the erased ones join it. The frame is sent
// the way that makes fewer runs.
const std::vector<GifByteType>& GifRecorder::numbersToSend(const PalettedFrame& frame, GifRectangle box,
                                                           const std::array<int, 256>& local, int transparent) {
    size_t count = size_t{box.width} * box.height;
    clear_.resize(count);
    own_.resize(count);
    // Each number's local number, or the transparent one where the table lacks it.
    std::array<GifByteType, 256> sendAs;
    for (size_t n = 0; n < 256; ++n) sendAs[n] = static_cast<GifByteType>(local[n] >= 0 ? local[n] : transparent);
    GifByteType none = static_cast<GifByteType>(transparent);
    size_t clearRuns = 0, ownRuns = 0;
    for (uint32_t y = 0; y < box.height; ++y) {
        size_t from = size_t{box.top + y} * kRecordingWidth + box.left;
        const uint8_t* pixels = &frame.pixels[from];
        const uint8_t* kept = &kept_[from];
        GifByteType* clear = &clear_[size_t{y} * box.width];
        GifByteType* own = &own_[size_t{y} * box.width];
        for (uint32_t x = 0; x < box.width; ++x) {
            own[x] = sendAs[pixels[x]];
            clear[x] = kept[x] != 0 ? none : own[x];
        }
        clearRuns += runs(clear, box.width);
        ownRuns += runs(own, box.width);
    }
    return transparent >= 0 && ownRuns < clearRuns ? own_ : clear_;
}
