#include "platform/emulated/DamageLog.h"

void DamageLog::keep(uint64_t serial, uint32_t width, uint32_t height, bool paletteChanged,
                     const std::vector<DamageBox>& damage) {
    if (!frames_.empty() && frames_.back().serial + 1 != serial) {
        frames_.clear();
        boxes_.clear();
    }
    frames_.push_back({serial, width, height, paletteChanged, damage.size()});
    boxes_.insert(boxes_.end(), damage.begin(), damage.end());
    // The oldest frames go, as few as need to (and all at once, one move of what is kept).
    size_t dropped = 0, droppedBoxes = 0;
    while (boxes_.size() - droppedBoxes > kMostBoxes || frames_.size() - dropped > kMostFrames) {
        droppedBoxes += frames_[dropped++].boxes;
    }
    frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(dropped));
    boxes_.erase(boxes_.begin(), boxes_.begin() + static_cast<std::ptrdiff_t>(droppedBoxes));
}

bool DamageLog::addSince(uint64_t drawn, uint64_t through, uint32_t width, uint32_t height, Damage& into) const {
    // Frame `drawn` must be kept too, to be known to have had this size.
    if (frames_.empty() || frames_.front().serial > drawn || frames_.back().serial != through) return false;
    size_t first = frames_.size() - 1 - (through - drawn);  // frame `drawn` (the serials follow each other)
    size_t box = boxes_.size();
    for (size_t i = frames_.size(); i-- > first;) {
        const Frame& frame = frames_[i];
        if (frame.width != width || frame.height != height) return false;
        if (i == first) break;
        into.paletteChanged = into.paletteChanged || frame.paletteChanged;
        box -= frame.boxes;
    }
    into.boxes.insert(into.boxes.end(), boxes_.begin() + static_cast<std::ptrdiff_t>(box), boxes_.end());
    return true;
}
