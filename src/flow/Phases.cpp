#include "flow/Phases.h"

#include "flow/KeyWatch.h"
#include "platform/PcPlatform.h"
#include "realplane/OrbitBitmap.h"
#include "realplane/RealPlaneLoop.h"
#include "semifractal/SemiFractalLoop.h"
#include "title/PaintTitle.h"
#include "title/TitleRecords.h"

void titlePhase(PcPlatform& platform) {
    paintTitle(platform.textScreen(), kTitleRecords);
    // These waits read the port directly, not through the KeyWatch.
    while (platform.readScanCode() != kSpaceMake) {
    }
    while (platform.readScanCode() == kSpaceMake) {
    }
}

void semiFractalPhase(PcPlatform& platform, KeyWatch& keyWatch, WorkBuffer workBuffer) {
    platform.setVideoMode(0x13);
    SemiFractalLoop::run(platform, keyWatch, workBuffer);
}

void realPlanePhase(PcPlatform& platform, WorkBuffer workBuffer) {
    platform.setVideoMode(0x12);
    platform.selectWritePlanes(0x0E);
    // The bitmap takes the wave table's place; nothing clears the whole of it.
    OrbitBitmap bitmap{workBuffer.memory};
    RealPlaneLoop::run(platform, bitmap);
}
