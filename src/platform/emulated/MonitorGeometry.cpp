/*
 * Works out in whole pixels where the 4:3 picture goes and how large it is.
 */
#include "platform/emulated/MonitorGeometry.h"

#include <algorithm>

Area pictureArea(int surfaceWidth, int surfaceHeight) {
    int width = std::min(surfaceWidth, surfaceHeight * 4 / 3);
    // Taken from the width already limited: 1920×1080 gives width 1440, then height 1080, at x =
    // 240.
    int height = std::min(surfaceHeight, width * 3 / 4);
    return {(surfaceWidth - width) / 2, (surfaceHeight - height) / 2, width, height};
}

int wholeMultiple(int source, int target) { return std::max(1, target / source); }

PictureSize monitorSize(uint32_t width, uint32_t height) {
    if (width == 320 && height == 200) return {1600, 1200};
    if (width == 720 && height == 400) return {1440, 1080};
    return {width, height};
}
