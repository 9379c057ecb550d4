#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How often each instruction of the program ran in the frames of each display mode,
// for tools/clock_model.py, which prices them in a 386's and a 486's clocks. A frame
// is the stretch between two reads of the keyboard port in the same mode, as in
// FrameStats; the instructions of other stretches are left out. Beside the count of
// runs, each offset keeps the sum of the work its clocks depend on
// (InstructionWork: multiplier bits, bits scanned, branches taken, and the
// iterations of a rep string instruction).
class InstructionProfile {
public:
    InstructionProfile();
    void onInstruction(uint16_t offset) { add(offset, 1, 0); }
    void addWork(uint16_t offset, uint64_t work) { add(offset, 0, work); }
    void onRead(uint8_t mode);

    // One line a mode, "mode 13 frames N", then "OFFSET RUNS WORK" (hexadecimal
    // offset) for each instruction that ran in its frames.
    std::string text() const;

private:
    struct Tally {
        uint64_t frames = 0;
        std::map<uint16_t, std::pair<uint64_t, uint64_t>> byOffset;
    };
    void add(uint16_t offset, uint64_t runs, uint64_t work);

    std::vector<uint64_t> runs_;
    std::vector<uint64_t> work_;
    std::vector<uint16_t> touched_;
    std::map<uint8_t, Tally> byMode_;
    bool started_ = false;
    uint8_t lastMode_ = 0;
};
