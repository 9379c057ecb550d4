#pragma once
#include <cstdint>
#include <vector>

#include "host/window/WindowOptions.h"

// Where the picture goes in the window. Every mode fills the same 4:3 area, as on a
// VGA monitor, whatever the shape of its pixels (720×400 and 320×200 are not 4:3).
struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const Area&) const = default;
};

// The largest 4:3 area centred in a drawable of this size; the rest is black.
Area pictureArea(int drawableWidth, int drawableHeight);

// The whole multiple of `source` pixels that fits `target`, at least 1: how far the
// sharp filter scales with nearest neighbours before the smooth scale.
int wholeMultiple(int source, int target);

// One target pixel along one axis: a blend of two source pixels, (first × (256 −
// weight) + second × weight) / 256.
struct Tap {
    int first = 0;
    int second = 0;
    uint16_t weight = 0;

    bool operator==(const Tap&) const = default;
};

// The taps that scale `source` pixels to `target` along one axis. Nearest picks the
// pixel under each target pixel's centre. Linear samples at the centres, as a GPU's
// bilinear filter does. Sharp is nearest up to wholeMultiple(source, target) times,
// then linear from there: even blocks with a soft edge one or two pixels wide.
std::vector<Tap> axisTaps(int source, int target, ScaleFilter filter);
