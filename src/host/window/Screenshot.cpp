/*
 * Derives the target size from the source's dimensions alone, then resamples to it.
 */
#include "host/window/Screenshot.h"

#include "platform/emulated/MonitorGeometry.h"

RgbImage monitorPicture(const RgbImage& source) {
    PictureSize size = monitorSize(source.width, source.height);
    return resampleNearest(source, size.width, size.height);
}
