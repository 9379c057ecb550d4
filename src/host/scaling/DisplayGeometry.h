#pragma once
#include <cstdint>
#include <vector>

#include "host/scaling/ScaleFilter.h"
#include "platform/emulated/MonitorGeometry.h"  // the 4:3 area and the whole multiple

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
