/*
 * Stretches two known screen sizes to the 4:3 shape of a monitor by repeating pixels, and picks an
 * unused numbered PNG name in a folder. The two jobs share no state, and neither writes a file.
 */
#include "host/Screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

struct Size {
    uint32_t width;
    uint32_t height;
};

Size monitorSize(const RgbImage& source) {
    // 320x200 grows 5 times across and 6 times down; 720x400 grows 2 times across and 2.7 times
    // down, so its rows repeat two or three times each.
    if (source.width == 320 && source.height == 200) return {1600, 1200};
    if (source.width == 720 && source.height == 400) return {1440, 1080};
    return {source.width, source.height};
}

}  // namespace

RgbImage monitorPicture(const RgbImage& source) {
    Size size = monitorSize(source);
    RgbImage out{size.width, size.height, std::vector<uint8_t>(3u * size.width * size.height)};
    for (uint32_t y = 0; y < size.height; ++y) {
        uint32_t sourceY = y * source.height / size.height;
        for (uint32_t x = 0; x < size.width; ++x) {
            uint32_t from = 3 * (sourceY * source.width + x * source.width / size.width);
            uint32_t to = 3 * (y * size.width + x);
            for (uint32_t c = 0; c < 3; ++c) out.pixels[to + c] = source.pixels[from + c];
        }
    }
    return out;
}

std::string freeScreenshotPath(const std::string& folder) {
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "littleintro-%04d.png", number);
        std::filesystem::path path = std::filesystem::path(folder) / name;
        if (!std::filesystem::exists(path)) return path.string();
    }
}
