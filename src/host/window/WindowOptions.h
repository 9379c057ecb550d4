#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/run/Script.h"

// How the picture is scaled to the window's 4:3 area.
enum class ScaleFilter {
    Nearest,  // nearest neighbours all the way: sharp, uneven pixels at odd sizes
    Sharp,    // nearest up to the largest whole multiple, then smooth: sharp and even
    Linear,   // smooth all the way: soft
};

struct WindowOptions {
    std::optional<int> scale;  // a window of N×640 by N×480; default: the largest that fits
    bool fullscreen = false;   // start in desktop fullscreen
    ScaleFilter filter = ScaleFilter::Sharp;
    std::string captureDir = ".";  // where Ctrl+F5 saves its pictures
    // For tests: the window's presented pixels, read back at the given reads.
    std::vector<Capture> presentedCaptures;
    bool paceReport = false;  // for measurements: the pace kept, on stderr at the end
};
