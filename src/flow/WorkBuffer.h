#pragma once
#include <cstdint>

#include "common/FarMemory.h"

// The one block taken from DOS at start: 4,352 paragraphs (69,632 bytes). Only the
// first 65,536 bytes are used, by the wave table and then by the orbit bitmap; the
// last 4,096 are never touched.
struct WorkBuffer {
    static constexpr uint16_t kParagraphs = 4352;
    FarMemory memory;
};
