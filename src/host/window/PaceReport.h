#pragma once
#include <string>

#include "host/window/PaceStats.h"

// --pace-report, for measurements: at the end of a run, on stderr, what scaled the
// picture, how long the first frame took to show, and how steadily the ticks came.
void reportPace(const std::string& renderer, double firstPresentMs, const PaceStats& stats);
