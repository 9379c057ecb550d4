/*
 * Writes captures during a run and, for use beforehand, lists and probes their paths. A failed
 * write leaves as a RunStopped exception carrying the writer's reason, while a failed probe only
 * returns false.
 */
#include "host/files/CaptureFiles.h"

#include "host/files/OutputFile.h"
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

std::vector<std::string> captureNames(const Script& script) {
    std::vector<std::string> names;
    for (const auto* captures : {&script.snapshots, &script.dumps}) {
        for (const Capture& capture : *captures) names.push_back(capture.path);
    }
    return names;
}

bool canWriteCaptures(const Script& script, std::string& reason) {
    for (const auto* captures : {&script.snapshots, &script.dumps}) {
        for (const Capture& capture : *captures) {
            // The probe makes and removes a temporary file beside the target, so a target already
            // there keeps its content. Checking ends at the first failure, snapshots before dumps.
            if (!canWrite(capture.path, reason)) {
                reason = "cannot write " + reason;
                return false;
            }
        }
    }
    return true;
}
