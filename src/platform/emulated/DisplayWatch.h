#pragma once
#include <cstdint>
#include <vector>

struct Vga;

// Tells whether the picture of the display would differ from the last one looked
// at, without drawing it: it keeps what the picture is made of (the mode, the
// colours, the cursor, the blink phase and the mode's display memory) and compares.
// So a host can draw only when something changed: a text screen that stands still
// costs a comparison of its 4,000 bytes a frame.
class DisplayWatch {
public:
    // True the first time, and whenever anything the picture shows has changed
    // since the last call; then it keeps the new state.
    bool changed(const Vga& vga, uint64_t frame);

private:
    std::vector<uint8_t> scratch_;  // the state as it is now, its memory reused
    std::vector<uint8_t> state_;
    std::vector<uint8_t> memory_;
};
