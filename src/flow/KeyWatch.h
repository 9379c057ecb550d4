#pragma once
#include "common/ScanCode.h"

class PcPlatform;

// Remembers the last scan code seen and tells when the port shows another. There is
// no queue: a press and release between two polls is seen as the break code alone.
class KeyWatch {
public:
    struct Result {
        bool changed;
        ScanCode code;
    };

    // One read of the keyboard port.
    Result poll(PcPlatform& platform);

private:
    ScanCode lastScanCode_ = 0;
};
