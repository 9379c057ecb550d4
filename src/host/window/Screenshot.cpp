#include "host/window/Screenshot.h"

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
