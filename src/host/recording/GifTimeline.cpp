/*
 * Measures frame delays in centiseconds: begin() closes the previous frame, lastDelay() the final
 * one, at least 2.
 */
#include "host/recording/GifTimeline.h"

#include <algorithm>

int64_t FrameTimeline::begin() {
    int64_t delay = begun_ ? now() - frameStart_ : 0;
    frameStart_ = now();
    begun_ = true;
    return delay;
}

int64_t FrameTimeline::lastDelay() const { return std::max<int64_t>(now() - frameStart_, kShortestDelay); }
