/*
 * Turns a running instruction count into costs per stretch: onRead charges the difference since
 * the last read to the current read's mode, and report sorts copies, so it can be called between
 * reads.
 */
#include "tools/harness/FrameStats.h"

#include <algorithm>
#include <cstdio>

void FrameStats::onRead(uint8_t mode, uint64_t instructions) {
    uint64_t spent = instructions - lastInstructions_;
    Tally& tally = byMode_[mode];
    if (started_ && mode == lastMode_) {
        tally.frames.push_back(spent);
    } else {
        // The very first stretch lands here too, having no read before it.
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
        std::vector<uint64_t> sorted = tally.frames;
        std::sort(sorted.begin(), sorted.end());
        // Of an even number this takes the upper middle one: 30 of 10, 20, 30, 40.
        uint64_t median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
        uint64_t most = sorted.empty() ? 0 : sorted.back();
        char line[200];
        std::snprintf(line, sizeof line,
                      "%-21s %6zu reads, instructions per frame: median %llu, most %llu; set-up %llu\n", name,
                      sorted.size(), static_cast<unsigned long long>(median), static_cast<unsigned long long>(most),
                      static_cast<unsigned long long>(tally.setUp));
        out += line;
    }
    return out;
}
