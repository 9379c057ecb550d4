#pragma once
#include <cstdint>

// Where the picture goes on a screen, for the window and the page alike. Every mode
// fills the same 4:3 area, as on a VGA monitor, whatever the shape of its pixels
// (720×400 and 320×200 are not 4:3).
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Area&) const = default;
};

// The largest 4:3 area centred in a surface of this size; the rest is black.
Area pictureArea(int surfaceWidth, int surfaceHeight);

// The whole multiple of `source` pixels that fits `target`, at least 1: how far the
// sharp filter scales with nearest neighbours before the smooth scale.
int wholeMultiple(int source, int target);

struct PictureSize {
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const PictureSize&) const = default;
};

// A screenshot's size: the picture in square pixels at 4:3, by repeating source
// pixels. 320×200 becomes 1600×1200 with no loss (each pixel five across and six
// down), 720×400 text becomes 1440×1080 (each pixel two across and, unevenly, two or
// three down), and 640×480, or any other size, stays as it is.
PictureSize monitorSize(uint32_t width, uint32_t height);
