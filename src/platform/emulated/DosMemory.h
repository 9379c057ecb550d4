#pragma once
#include <cstdint>
#include <vector>

// DOS's memory services for the intro: the resize of its own block and one block
// taken and given back. Tests can have either request refused.
struct DosMemory {
    bool refuseResize = false;
    bool refuseAllocation = false;

    bool resized = false;
    bool allocated = false;
    bool freed = false;
    std::vector<uint8_t> block;

    bool resizeOwnBlock(uint16_t paragraphs);
    // The block's bytes, or nullptr when refused.
    uint8_t* allocate(uint16_t paragraphs);
    void free();
};
