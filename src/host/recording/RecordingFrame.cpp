#include "host/recording/RecordingFrame.h"

#include <algorithm>
#include <unordered_map>

#include "platform/emulated/Vga.h"
#include "platform/emulated/VgaRenderer.h"

namespace {

// Source column or row for each recording column or row.
std::vector<uint32_t> nearest(uint32_t sourceSize, uint32_t size) {
    std::vector<uint32_t> map(size);
    for (uint32_t i = 0; i < size; ++i) map[i] = i * sourceSize / size;
    return map;
}

PalettedFrame fromColourRegisters(const Vga& vga) {
    PalettedFrame out{std::vector<uint8_t>(kRecordingWidth * kRecordingHeight), std::vector<uint32_t>(256)};
    for (uint32_t i = 0; i < 256; ++i) {
        const uint8_t* rgb = &vga.dac[3 * i];
        out.colours[i] = widenDacValue(rgb[0]) << 16 | widenDacValue(rgb[1]) << 8 | widenDacValue(rgb[2]);
    }
    std::vector<uint32_t> columns = nearest(320, kRecordingWidth);
    std::vector<uint32_t> rows = nearest(200, kRecordingHeight);
    for (uint32_t y = 0; y < kRecordingHeight; ++y) {
        uint8_t* pixel = &out.pixels[y * kRecordingWidth];
        if (y > 0 && rows[y] == rows[y - 1]) {  // a row shown again
            std::copy_n(pixel - kRecordingWidth, kRecordingWidth, pixel);
            continue;
        }
        const uint8_t* row = &vga.linear[320 * rows[y]];
        for (uint32_t x = 0; x < kRecordingWidth; ++x) pixel[x] = row[columns[x]];
    }
    return out;
}

// Mode 12h is 640 × 480 already: the numbers are the 4-bit colours, bit p from
// plane p (bit 7 of a byte the leftmost pixel), and the colours the 16 attribute
// registers' DAC entries.
PalettedFrame fromPlanes(const Vga& vga) {
    PalettedFrame out{std::vector<uint8_t>(kRecordingWidth * kRecordingHeight), std::vector<uint32_t>(16)};
    for (uint32_t i = 0; i < 16; ++i) {
        const uint8_t* rgb = &vga.dac[3 * (vga.attributeRegisters[i] & 0x3F)];
        out.colours[i] = widenDacValue(rgb[0]) << 16 | widenDacValue(rgb[1]) << 8 | widenDacValue(rgb[2]);
    }
    uint8_t* pixel = out.pixels.data();
    for (uint32_t offset = 0; offset < 80 * 480; ++offset) {
        const uint8_t* plane = &vga.planes[offset];
        for (int bit = 7; bit >= 0; --bit) {
            uint32_t colour = 0;
            for (uint32_t p = 0; p < 4; ++p) colour |= (plane[p * Vga::kPlaneBytes] >> bit & 1u) << p;
            *pixel++ = static_cast<uint8_t>(colour);
        }
    }
    return out;
}

// Colours beyond the 256th (which no VGA mode here can show) take the last number.
PalettedFrame fromRgb(const RgbImage& image) {
    PalettedFrame out{std::vector<uint8_t>(image.width * image.height), {}};
    std::unordered_map<uint32_t, uint8_t> numbers;
    uint32_t lastColour = 0;
    uint8_t lastNumber = 0;
    const uint8_t* rgb = image.pixels.data();
    for (uint8_t& pixel : out.pixels) {
        uint32_t colour = rgb[0] << 16 | rgb[1] << 8 | rgb[2];
        rgb += 3;
        if (colour != lastColour || out.colours.empty()) {
            auto found = numbers.find(colour);
            if (found == numbers.end()) {
                found = numbers.emplace(colour, static_cast<uint8_t>(std::min<size_t>(out.colours.size(), 255))).first;
                if (out.colours.size() < 256) out.colours.push_back(colour);
            }
            lastColour = colour;
            lastNumber = found->second;
        }
        pixel = lastNumber;
    }
    return out;
}

}  // namespace

RgbImage scaleForRecording(const RgbImage& image) { return resampleNearest(image, kRecordingWidth, kRecordingHeight); }

PalettedFrame palettedFrame(const Vga& vga, uint64_t frame) {
    if (vga.mode == 0x13) return fromColourRegisters(vga);
    if (vga.mode == 0x12) return fromPlanes(vga);
    return fromRgb(scaleForRecording(renderDisplay(vga, frame)));
}
