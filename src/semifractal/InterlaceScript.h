#pragma once
#include <cstdint>

// The order in which a frame's sub-lattice offsets (dx, dy) come, dx 0…3, dy 0…2:
// a restart pair, the eleven other pairs, and a terminator. A first word of 5 or
// more sends the reader back to the restart pair.
constexpr uint16_t kInterlaceScript[] = {
    0, 0,  // restart pair
    2, 1, 0, 2, 1, 0, 3, 1, 1, 2, 2, 0, 3, 2, 1, 1, 3, 0, 2, 2, 0, 1, 0xFFFF,
};

class InterlaceReader {
public:
    // The first frame uses the restart pair; the reader then stands at the next one.
    uint16_t dx = 0;
    uint16_t dy = 0;

    void next() {
        if (kInterlaceScript[position_] >= 5) position_ = 0;
        dx = kInterlaceScript[position_];
        dy = kInterlaceScript[position_ + 1];
        position_ += 2;
    }

private:
    uint16_t position_ = 2;
};
