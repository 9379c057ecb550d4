/*
 * Takes the memory, runs the three phases in order and ends through one exit, which restores text
 * mode even when the memory was refused.
 */
#include "flow/ProgramFlow.h"

#include "flow/KeyWatch.h"
#include "flow/Phases.h"
#include "platform/PcPlatform.h"

namespace {

constexpr uint16_t kOwnBlockParagraphs = 4096;  // 64 KiB: code, data and stack

[[noreturn]] void leave(PcPlatform& platform) {
    platform.setVideoMode(0x03);
    platform.terminate();
}

}  // namespace

void ProgramFlow::run(PcPlatform& platform) {
    WorkBuffer workBuffer;
    // DOS gives a .COM all the free memory it can, so the allocation below can find room only
    // after this shrink.
    if (!platform.resizeOwnBlock(kOwnBlockParagraphs)) leave(platform);
    if (!platform.allocateBlock(WorkBuffer::kParagraphs, workBuffer.memory)) leave(platform);

    KeyWatch keyWatch;
    titlePhase(platform);
    semiFractalPhase(platform, keyWatch, workBuffer);
    // The ESC that ended the first routine may still stand in the port, and the second one also
    // ends on ESC.
    while (platform.readScanCode() == kEscMake) {
    }
    realPlanePhase(platform, workBuffer);

    platform.freeBlock(workBuffer.memory);
    leave(platform);
}
