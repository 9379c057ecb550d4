#include "host/recording/GifRecorder.h"

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <cstring>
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

// Table size: a power of two above the colours in use, so that one number is left
// for transparency (a full table of 256 finds one among the numbers not drawn).
size_t tableEntries(const std::vector<uint32_t>& colours) {
    size_t entries = 2;
    while (entries <= colours.size() && entries < 256) entries *= 2;
    return entries;
}

// The smallest rectangle holding every pixel that differs.
Rectangle changedRectangle(const PalettedFrame& now, const PalettedFrame& before) {
    uint32_t left = kRecordingWidth, right = 0, top = kRecordingHeight, bottom = 0;
    for (uint32_t y = 0; y < kRecordingHeight; ++y) {
        const uint8_t* a = &now.pixels[y * kRecordingWidth];
        const uint8_t* b = &before.pixels[y * kRecordingWidth];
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

// A colour number that no changed pixel in the rectangle uses, or -1.
int freeNumber(const PalettedFrame& now, const PalettedFrame& before, Rectangle box, size_t entries) {
    std::bitset<256> used;
    for (uint32_t y = box.top; y < box.top + box.height; ++y) {
        for (uint32_t x = box.left; x < box.left + box.width; ++x) {
            uint32_t i = y * kRecordingWidth + x;
            if (now.pixels[i] != before.pixels[i]) used.set(now.pixels[i]);
        }
    }
    for (size_t n = 0; n < entries; ++n) {
        if (!used[n]) return static_cast<int>(n);
    }
    return -1;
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
    if (file_.stream() != nullptr && std::ferror(file_.stream())) error_ += std::string(" (") + std::strerror(errno) + ")";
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
    ColorMapObject* table = makeTable(globalColours_, tableEntries(globalColours_));
    static const GifByteType kLoop[] = {1, 0, 0};
    bool written = EGifPutScreenDesc(gif_, kRecordingWidth, kRecordingHeight, 8, 0, table) == GIF_OK &&
                   EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
                   EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0") == GIF_OK &&
                   EGifPutExtensionBlock(gif_, 3, kLoop) == GIF_OK && EGifPutExtensionTrailer(gif_) == GIF_OK;
    GifFreeMapObject(table);
    if (!written) fail("cannot write the GIF", gif_->Error);
    return written;
}

bool GifRecorder::write(const PalettedFrame& frame, uint16_t delay) {
    if (gif_ == nullptr && !start(frame)) return false;
    bool sameColours = !shown_.pixels.empty() && frame.colours == shown_.colours;
    size_t entries = tableEntries(frame.colours);
    Rectangle box = sameColours ? changedRectangle(frame, shown_) : Rectangle{};
    int transparent = sameColours ? freeNumber(frame, shown_, box, entries) : -1;

    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, transparent};
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    ColorMapObject* table = frame.colours == globalColours_ ? nullptr : makeTable(frame.colours, entries);
    bool written = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                   EGifPutImageDesc(gif_, box.left, box.top, box.width, box.height, false, table) == GIF_OK;
    std::vector<GifByteType> line(box.width);
    for (uint32_t y = box.top; written && y < box.top + box.height; ++y) {
        for (uint32_t x = 0; x < box.width; ++x) {
            uint32_t i = y * kRecordingWidth + box.left + x;
            bool kept = transparent >= 0 && frame.pixels[i] == shown_.pixels[i];
            line[x] = kept ? static_cast<GifByteType>(transparent) : frame.pixels[i];
        }
        written = EGifPutLine(gif_, line.data(), static_cast<int>(box.width)) == GIF_OK;
    }
    if (table != nullptr) GifFreeMapObject(table);
    if (!written) fail("cannot write the GIF", gif_->Error);
    shown_ = frame;
    return written;
}
