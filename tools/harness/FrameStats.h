#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Instructions per frame, by display mode. A frame is the stretch between two
// consecutive reads of the keyboard port made in the same mode (each routine reads
// it once a frame); the stretch that crosses a mode set holds the routine's set-up
// and is counted apart. The median leaves out the short stretches of the key waits.
class FrameStats {
public:
    void onRead(uint8_t mode, uint64_t instructions);
    std::string report() const;

private:
    struct Tally {
        std::vector<uint64_t> frames;
        uint64_t setUp = 0;
    };
    std::map<uint8_t, Tally> byMode_;
    bool started_ = false;
    uint8_t lastMode_ = 0;
    uint64_t lastInstructions_ = 0;
};
