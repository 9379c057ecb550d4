#include "host/window/Screenshot.h"

#include <cstdio>
#include <filesystem>

namespace {

struct Size {
    uint32_t width;
    uint32_t height;
};

Size monitorSize(const RgbImage& source) {
    if (source.width == 320 && source.height == 200) return {1600, 1200};
    if (source.width == 720 && source.height == 400) return {1440, 1080};
    return {source.width, source.height};
}

}  // namespace

RgbImage monitorPicture(const RgbImage& source) {
    Size size = monitorSize(source);
    return resampleNearest(source, size.width, size.height);
}

std::string freeScreenshotPath(const std::string& folder) {
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "littleintro-%04d.png", number);
        std::filesystem::path path = std::filesystem::path(folder) / name;
        if (!std::filesystem::exists(path)) return path.string();
    }
}
