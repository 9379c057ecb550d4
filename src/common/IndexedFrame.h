#pragma once
#include <cstdint>

#include "common/FarMemory.h"

// The 320×200 picture of mode 13h: one colour register number per pixel, pixel
// (x, y) at offset 320·y + x.
class IndexedFrame {
public:
    static constexpr uint16_t kWidth = 320;
    static constexpr uint16_t kHeight = 200;

    explicit IndexedFrame(FarMemory memory) : memory_(memory) {}

    void setPixel(uint16_t offset, uint8_t colour) const { memory_.store8(offset, colour); }
    // count pixels, the i-th at offset + step·i, within one row.
    void setPixels(uint16_t offset, uint16_t step, const uint8_t* colours, uint16_t count) const {
        memory_.storeSpaced(offset, step, colours, count);
    }
    // The pixels' memory, for a platform's own painter.
    FarMemory memory() const { return memory_; }

private:
    FarMemory memory_;
};
