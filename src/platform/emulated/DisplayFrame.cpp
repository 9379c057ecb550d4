/*
 * Turns a frame's colour numbers into red, green and blue bytes, one palette lookup a pixel.
 */
#include "platform/emulated/DisplayFrame.h"

RgbImage toRgb(const DisplayFrame& frame) {
    // Sized in full here, because the loop writes through a bare pointer.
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
