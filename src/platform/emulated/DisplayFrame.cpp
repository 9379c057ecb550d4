#include "platform/emulated/DisplayFrame.h"

RgbImage toRgb(const DisplayFrame& frame) {
    RgbImage image{frame.width, frame.height, std::vector<uint8_t>(size_t{3} * frame.pixels.size())};
    uint8_t* out = image.pixels.data();
    for (uint8_t number : frame.pixels) {
        uint32_t colour = frame.palette[number];
        *out++ = static_cast<uint8_t>(colour >> 16);
        *out++ = static_cast<uint8_t>(colour >> 8);
        *out++ = static_cast<uint8_t>(colour);
    }
    return image;
}

Damage DisplayFrame::changedSince(uint64_t drawn) const {
    Damage since;
    if (drawn == serial) return since;
    if (drawn > serial || !log.addSince(drawn, serial - 1, width, height, since)) {
        since.all = true;
        return since;
    }
    since.paletteChanged = since.paletteChanged || paletteChanged;
    since.boxes.insert(since.boxes.end(), damage.begin(), damage.end());
    return since;
}
