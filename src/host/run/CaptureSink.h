#pragma once
#include <cstdint>
#include <vector>

#include "host/run/Script.h"
#include "platform/emulated/RgbImage.h"

// Where a script's snapshots and dumps go: files on the command line (files/),
// something else for a front end that keeps them. Each throws RunStopped when the
// capture cannot be kept.
class CaptureSink {
public:
    virtual ~CaptureSink() = default;
    virtual void snapshot(const Capture& capture, const RgbImage& picture) = 0;
    virtual void dump(const Capture& capture, const std::vector<uint8_t>& memory) = 0;
};
