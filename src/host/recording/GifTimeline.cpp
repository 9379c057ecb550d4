#include "host/recording/GifTimeline.h"

#include <algorithm>

uint16_t FrameTimeline::begin() {
    int64_t delay = begun_ ? now() - frameStart_ : 0;
    frameStart_ = now();
    begun_ = true;
    return static_cast<uint16_t>(std::min<int64_t>(delay, 65535));
}

uint16_t FrameTimeline::lastDelay() const {
    return static_cast<uint16_t>(std::clamp<int64_t>(now() - frameStart_, kShortestDelay, 65535));
}
