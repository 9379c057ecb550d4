#include "tools/harness/FrameStats.h"

#include <cstdio>

void FrameStats::onRead(uint8_t mode, uint64_t instructions) {
    uint64_t spent = instructions - lastInstructions_;
    Tally& tally = byMode_[mode];
    if (started_ && mode == lastMode_) {
        ++tally.frames;
        tally.total += spent;
        if (spent > tally.most) tally.most = spent;
    } else {
        tally.setUp += spent;
    }
    started_ = true;
    lastMode_ = mode;
    lastInstructions_ = instructions;
}

std::string FrameStats::report() const {
    std::string out;
    for (const auto& [mode, tally] : byMode_) {
        const char* name = mode == 0x13 ? "first routine (13h)" : mode == 0x12 ? "second routine (12h)" : "text (03h)";
        char line[200];
        std::snprintf(line, sizeof line,
                      "%-21s %6llu frames, instructions per frame: mean %llu, most %llu; set-up %llu\n", name,
                      static_cast<unsigned long long>(tally.frames),
                      static_cast<unsigned long long>(tally.frames ? tally.total / tally.frames : 0),
                      static_cast<unsigned long long>(tally.most), static_cast<unsigned long long>(tally.setUp));
        out += line;
    }
    return out;
}
