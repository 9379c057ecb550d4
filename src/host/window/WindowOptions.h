#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/Script.h"
#include "host/scaling/ScaleFilter.h"

// Where the picture is scaled: on the GPU when it has one (auto), or as asked.
enum class RendererChoice {
    Auto,  // the GPU if SDL's accelerated renderer runs on one, else the CPU
    Gpu,   // SDL's renderer, whatever it runs on
    Cpu,   // the scaler, into the window's surface
};

struct WindowOptions {
    std::optional<int> scale;  // a window of N×640 by N×480; default: the largest that fits
    bool fullscreen = false;   // start in desktop fullscreen
    ScaleFilter filter = ScaleFilter::Sharp;
    RendererChoice renderer = RendererChoice::Auto;
    std::string captureDir = ".";  // where Ctrl+F5 saves its pictures
    // --window-id (or --root and XSCREENSAVER_WINDOW): an X window that another
    // program made, a screensaver's, to draw into at its size instead of a window
    // of our own.
    std::optional<uint64_t> windowId;
    // For tests: the window's presented pixels, read back at the given reads.
    std::vector<Capture> presentedCaptures;
    bool paceReport = false;  // for measurements: the pace kept, on stderr at the end
};
