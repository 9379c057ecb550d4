#include "platform/emulated/DosMemory.h"

bool DosMemory::resizeOwnBlock(uint16_t) {
    if (refuseResize) return false;
    resized = true;
    return true;
}

uint8_t* DosMemory::allocate(uint16_t paragraphs) {
    if (refuseAllocation || allocated) return nullptr;
    // DOS does not clear what it gives; a fixed filler keeps runs repeatable.
    block.assign(16u * paragraphs, 0xCC);
    allocated = true;
    return block.data();
}

void DosMemory::free() { freed = true; }
