#pragma once
#include <string>

#include "platform/emulated/NearestMap.h"

// The picture as the monitor shows it, in square pixels at 4:3, by repeating source
// pixels (nearest neighbours) to monitorSize (platform/emulated/MonitorGeometry.h).
RgbImage monitorPicture(const RgbImage& source);
