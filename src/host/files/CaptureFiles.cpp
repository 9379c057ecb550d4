/*
 * Checks a script's output names before the run and writes its captures during it. A name that
 * passed can still fail later, say on a full disk, so each write reports its own failure by
 * throwing.
 */
#include "host/files/CaptureFiles.h"

#include "host/files/OutputFile.h"
#include "host/files/OutputTarget.h"
#include "host/files/PngFile.h"
#include "host/run/RunStopped.h"

void CaptureFiles::snapshot(const Capture& capture, const RgbImage& picture) {
    std::string reason;
    if (!writePng(capture.path, picture, reason)) throw RunStopped{1, reason};
}

void CaptureFiles::dump(const Capture& capture, const std::vector<uint8_t>& memory) {
    std::string reason;
    if (!writeFileAtomically(capture.path, memory, reason)) throw RunStopped{1, reason};
}

void checkOutputs(const Script& script, const std::vector<std::string>& others) {
    std::vector<std::string> names;
    std::string reason;
    for (const auto* captures : {&script.snapshots, &script.dumps}) {
        for (const Capture& capture : *captures) {
            if (!canWrite(capture.path, reason)) throw ScriptError{"cannot write " + reason};
            names.push_back(capture.path);
        }
    }
    // The others are only compared for clashes here; unlike the captures, they get no write probe.
    names.insert(names.end(), others.begin(), others.end());
    if (!distinctOutputs(names, reason)) throw ScriptError{reason};
}
