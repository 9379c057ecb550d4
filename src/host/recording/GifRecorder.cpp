#include "host/recording/GifRecorder.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <gif_lib.h>

namespace {

struct Rectangle {
    uint32_t left = 0, top = 0, width = kRecordingWidth, height = kRecordingHeight;
};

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

// The smallest rectangle holding every pixel whose colour differs.
Rectangle changedRectangle(const std::vector<uint32_t>& now, const std::vector<uint32_t>& before) {
    uint32_t left = kRecordingWidth, right = 0, top = kRecordingHeight, bottom = 0;
    for (uint32_t y = 0; y < kRecordingHeight; ++y) {
        const uint32_t* a = &now[y * kRecordingWidth];
        const uint32_t* b = &before[y * kRecordingWidth];
        uint32_t x = 0;
        while (x < kRecordingWidth && a[x] == b[x]) ++x;
        if (x == kRecordingWidth) continue;
        uint32_t last = kRecordingWidth - 1;
        while (a[last] == b[last]) --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (top == kRecordingHeight) return {0, 0, 1, 1};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::unique_ptr<GifRecorder> GifRecorder::open(const std::string& path, std::string& reason) {
    std::unique_ptr<GifRecorder> recorder(new GifRecorder(path));
    if (recorder->file_.stream() == nullptr) {
        reason = recorder->file_.error();
        return nullptr;
    }
    return recorder;
}

GifRecorder::~GifRecorder() {
    if (gif_ != nullptr) EGifCloseFile(gif_, nullptr);
}

void GifRecorder::addFrame(const Vga& vga, uint64_t frame, double seconds) {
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
    if (error_.empty()) error_ = what + ": " + GifErrorString(error);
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

// Each frame holds the rectangle of pixels whose colour changed, in a table of
// only the colours those pixels take, so that a frame of few colours is coded in
// few bits; the pixels of the rectangle that did not change take one more number,
// transparent, which leaves what the canvas shows. The first frame is whole, in the
// global table.
bool GifRecorder::write(const PalettedFrame& frame, uint16_t delay) {
    if (gif_ == nullptr && !start(frame)) return false;
    bool first = canvas_.empty();
    coloured_.resize(frame.pixels.size());
    for (size_t i = 0; i < frame.pixels.size(); ++i) coloured_[i] = frame.colours[frame.pixels[i]];
    Rectangle box = first ? Rectangle{} : changedRectangle(coloured_, canvas_);
    if (first) canvas_.assign(coloured_.size(), ~0u);  // no pixel is kept

    // Local numbers for the colours of the changed pixels, in the order they appear.
    std::array<int, 256> local;
    local.fill(-1);
    std::vector<uint32_t> colours;
    bool anyKept = false;
    for (uint32_t y = box.top; y < box.top + box.height && !first; ++y) {
        for (uint32_t i = y * kRecordingWidth + box.left, end = i + box.width; i < end; ++i) {
            if (coloured_[i] == canvas_[i]) {
                anyKept = true;
            } else if (local[frame.pixels[i]] < 0) {
                auto same = std::find(colours.begin(), colours.end(), coloured_[i]);
                local[frame.pixels[i]] = static_cast<int>(same - colours.begin());
                if (same == colours.end()) colours.push_back(coloured_[i]);
            }
        }
    }
    if (first) {
        colours = globalColours_;
        std::iota(local.begin(), local.end(), 0);
    }
    int transparent = anyKept ? static_cast<int>(colours.size()) : -1;
    size_t entries = tableEntries(colours.size() + (anyKept ? 1 : 0));

    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ColorMapObject* table = first ? nullptr : makeTable(colours, entries);
    bool written = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                   EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, table) == GIF_OK;
    std::vector<GifByteType> line(box.width);
    for (uint32_t y = box.top; written && y < box.top + box.height; ++y) {
        uint32_t row = y * kRecordingWidth + box.left;
        for (uint32_t x = 0; x < box.width; ++x) {
            uint32_t i = row + x;
            bool kept = coloured_[i] == canvas_[i];
            line[x] = static_cast<GifByteType>(kept ? transparent : local[frame.pixels[i]]);
        }
        written = EGifPutLine(gif_, line.data(), static_cast<int>(box.width)) == GIF_OK;
        std::copy_n(&coloured_[row], box.width, &canvas_[row]);
    }
    if (table != nullptr) GifFreeMapObject(table);
    if (!written) fail("cannot write the GIF", gif_->Error);
    return written;
}
