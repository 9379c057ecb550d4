#pragma once
#include <string>

#include "platform/emulated/NearestMap.h"

// The picture as the monitor shows it, in square pixels at 4:3, by repeating source
// pixels (nearest neighbours): 320×200 becomes 1600×1200 with no loss (each pixel
// five across and six down), 640×480 stays as it is, and 720×400 text becomes
// 1440×1080 (each pixel two across and, unevenly, two or three down).
RgbImage monitorPicture(const RgbImage& source);
