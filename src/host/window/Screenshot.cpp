/*
 * Saves a frame as a PNG in the monitor's proportions under a free name, and reports the outcome
 * through tell() and the window's title.
 */
#include "host/window/Screenshot.h"

#include "host/files/FreeName.h"
#include "host/files/PngFile.h"
#include "host/run/Tell.h"
#include "host/window/Display.h"
#include "platform/emulated/MonitorGeometry.h"

RgbImage monitorPicture(const RgbImage& source) {
    PictureSize size = monitorSize(source.width, source.height);
    // Nearest sampling only repeats or drops pixels, so the file holds no colour the frame lacks.
    return resampleNearest(source, size.width, size.height);
}

void saveScreenshot(const DisplayFrame& frame, const std::string& folder, Display& display) {
    std::string path = firstFreeName(folder, ".png");
    std::string reason;
    RgbImage picture = monitorPicture(toRgb(frame));
    if (writePng(path, picture, reason, Existing::Keep, &path)) {
        tell("saved " + path);
        display.flashTitle("saved " + path);
    } else {
        tell("cannot save a screenshot: " + reason);
        display.flashTitle("cannot save " + path);
    }
}
