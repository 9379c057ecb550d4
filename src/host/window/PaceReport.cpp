/*
 * Writes two lines to stderr, which leaves stdout alone: the renderer, then the timings.
 */
#include "host/window/PaceReport.h"

#include <cstdio>

void reportPace(const std::string& renderer, double firstPresentMs, const PaceStats& stats) {
    std::fprintf(stderr, "littleintro: scaled by %s\n", renderer.c_str());
    std::fprintf(stderr, "littleintro: first frame presented %.1f ms after start; %s\n", firstPresentMs,
                 stats.report().c_str());
}
