#pragma once
#include <cstdint>
#include <vector>

#include "platform/emulated/RgbImage.h"

// Nearest neighbours along one axis: for each of `size` pixels, the one of
// `sourceSize` it shows, ⌊i·sourceSize/size⌋.
std::vector<uint32_t> nearestMap(uint32_t sourceSize, uint32_t size);

// The picture at width × height by nearest neighbours: pixel (x, y) is the source's
// (⌊x·w/width⌋, ⌊y·h/height⌋) for a w × h source.
RgbImage resampleNearest(const RgbImage& source, uint32_t width, uint32_t height);
