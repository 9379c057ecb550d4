/*
 * Collects run counts and work per code offset between two keyboard reads, then at each read adds
 * them to the mode's tally or drops them. The flat arrays make counting an index operation, and
 * touched_ lets onRead clear the used entries without walking all 65,536. text() prints the
 * tallies in ascending order of mode and offset.
 */
#include "tools/harness/InstructionProfile.h"

#include <cstdio>

InstructionProfile::InstructionProfile() : runs_(0x10000), work_(0x10000) {}

void InstructionProfile::add(uint16_t offset, uint64_t runs, uint64_t work) {
    // Both counters are zero only before the offset's first nonzero count since the last read, so
    // it is listed once then.
    if (runs_[offset] == 0 && work_[offset] == 0) touched_.push_back(offset);
    runs_[offset] += runs;
    work_[offset] += work;
}

void InstructionProfile::onRead(uint8_t mode) {
    bool frame = started_ && mode == lastMode_;
    Tally& tally = byMode_[mode];
    if (frame) ++tally.frames;
    // Counts are cleared even when the stretch is no frame, or set-up work would leak into the
    // next one.
    for (uint16_t offset : touched_) {
        if (frame) {
            auto& [runs, work] = tally.byOffset[offset];
            runs += runs_[offset];
            work += work_[offset];
        }
        runs_[offset] = 0;
        work_[offset] = 0;
    }
    touched_.clear();
    started_ = true;
    lastMode_ = mode;
}

std::string InstructionProfile::text() const {
    std::string out;
    char line[80];
    for (const auto& [mode, tally] : byMode_) {
        // onRead creates a tally for a mode read just once, which has no frames to print.
        if (tally.frames == 0) continue;
        std::snprintf(line, sizeof line, "mode %02x frames %llu\n", mode,
                      static_cast<unsigned long long>(tally.frames));
        out += line;
        for (const auto& [offset, counts] : tally.byOffset) {
            std::snprintf(line, sizeof line, "%04x %llu %llu\n", offset, static_cast<unsigned long long>(counts.first),
                          static_cast<unsigned long long>(counts.second));
            out += line;
        }
    }
    return out;
}
