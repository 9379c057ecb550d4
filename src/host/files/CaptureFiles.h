#pragma once
#include <string>
#include <vector>

#include "host/run/CaptureSink.h"

// A script's snapshots as PNG files and its dumps as raw files, each written whole
// or not at all; a file that cannot be written stops the run with status 1.
class CaptureFiles : public CaptureSink {
public:
    void snapshot(const Capture& capture, const RgbImage& picture) override;
    void dump(const Capture& capture, const std::vector<uint8_t>& memory) override;
};

// Checks before the run that every snapshot and dump of the script can be written,
// and that no two of them and the `others` (a recording, say) are one file
// (distinctOutputs, OutputTarget.h); throws ScriptError with a one-line reason.
void checkOutputs(const Script& script, const std::vector<std::string>& others);
