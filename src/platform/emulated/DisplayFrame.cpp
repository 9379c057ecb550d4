/*
 * Turns colour numbers into colours, and works out what changed since an earlier frame by joining
 * the log's damage with the newest frame's own.
 */
#include "platform/emulated/DisplayFrame.h"

void throughPalette(const std::array<uint32_t, 256>& palette, const uint8_t* numbers, size_t count, PixelLayout layout,
                    void* out) {
    if (layout == PixelLayout::Xrgb) {
        auto* words = static_cast<uint32_t*>(out);
        for (size_t i = 0; i < count; ++i) words[i] = palette[numbers[i]];
        return;
    }
    const size_t step = layout == PixelLayout::Rgba ? 4 : 3;
    auto* bytes = static_cast<uint8_t*>(out);
    for (size_t i = 0; i < count; ++i, bytes += step) {
        uint32_t colour = palette[numbers[i]];
        bytes[0] = static_cast<uint8_t>(colour >> 16);
        bytes[1] = static_cast<uint8_t>(colour >> 8);
        bytes[2] = static_cast<uint8_t>(colour);
        if (step == 4) bytes[3] = 0xFF;
    }
}

RgbImage toRgb(const DisplayFrame& frame) {
    RgbImage image{frame.width, frame.height, std::vector<uint8_t>(size_t{3} * frame.pixels.size())};
    throughPalette(frame.palette, frame.pixels.data(), frame.pixels.size(), PixelLayout::Rgb, image.pixels.data());
    return image;
}

Damage DisplayFrame::changedSince(uint64_t drawn) const {
    Damage since;
    if (drawn == serial) return since;
    // A later `drawn` must be caught first, as addSince's `through - drawn` would wrap. With drawn
    // = serial - 1 the log adds no boxes but still checks the size.
    if (drawn > serial || !log.addSince(drawn, serial - 1, width, height, since)) {
        since.all = true;
        return since;
    }
    since.paletteChanged = since.paletteChanged || paletteChanged;
    if (since.joined.empty()) {  // nothing joined from the frames before: this one's damage is all of it
        // This views the frame's own vector, so the result holds only until that damage changes.
        since.boxes = damage;
    } else {
        since.joined.insert(since.joined.end(), damage.begin(), damage.end());
        // Taken after the insert, which may move the boxes.
        since.boxes = since.joined;
    }
    return since;
}
