/*
 * Compares one port read with the remembered code, which starts at 0, so a first read of 0 is no
 * change.
 */
#include "flow/KeyWatch.h"

#include "platform/PcPlatform.h"

KeyWatch::Result KeyWatch::poll(PcPlatform& platform) {
    ScanCode code = platform.readScanCode();
    if (code == lastScanCode_) return {false, code};
    lastScanCode_ = code;
    return {true, code};
}
