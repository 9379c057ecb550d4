#pragma once
#include <string>

#include "platform/emulated/DisplayFrame.h"
#include "platform/emulated/NearestMap.h"

class Display;

// The picture as the monitor shows it, in square pixels at 4:3, by repeating source
// pixels (nearest neighbours) to monitorSize (platform/emulated/MonitorGeometry.h).
RgbImage monitorPicture(const RgbImage& source);

// Ctrl+F5: the frame as the monitor shows it, in the first free name in `folder`,
// never over a file that is there. Says so, or why not, on stderr and in the title
// bar.
void saveScreenshot(const DisplayFrame& frame, const std::string& folder, Display& display);
