#include "platform/emulated/DamageLog.h"

#include <utility>

void DamageLog::keep(uint64_t serial, uint32_t width, uint32_t height, bool paletteChanged,
                     std::vector<DamageBox>& damage) {
    if (first_ < frames_.size() && frames_.back().serial + 1 != serial) {
        frames_.clear();
        first_ = 0;
        boxes_ = 0;
    }
    boxes_ += damage.size();
    frames_.push_back({serial, width, height, paletteChanged, std::move(damage)});
    damage.clear();
    // The oldest frames go, as few as need to; the room of the last to go is kept for
    // the next frame's damage. They leave the vector a thousand at a time, not one
    // move of every frame kept at each frame made.
    while (boxes_ > kMostBoxes || frames_.size() - first_ > kMostFrames) {
        std::vector<DamageBox>& boxes = frames_[first_++].boxes;
        boxes_ -= boxes.size();
        damage.swap(boxes);
        damage.clear();
    }
    if (first_ < kMostFrames) return;
    frames_.erase(frames_.begin(), frames_.begin() + static_cast<std::ptrdiff_t>(first_));
    first_ = 0;
}

bool DamageLog::addSince(uint64_t drawn, uint64_t through, uint32_t width, uint32_t height, Damage& into) const {
    // Frame `drawn` must be kept too, to be known to have had this size.
    if (first_ == frames_.size() || frames_[first_].serial > drawn || frames_.back().serial != through) return false;
    size_t first = frames_.size() - 1 - (through - drawn);  // frame `drawn` (the serials follow each other)
    if (frames_[first].width != width || frames_[first].height != height) return false;
    for (size_t i = first + 1; i < frames_.size(); ++i) {
        const Frame& frame = frames_[i];
        if (frame.width != width || frame.height != height) return false;
        into.paletteChanged = into.paletteChanged || frame.paletteChanged;
        into.joined.insert(into.joined.end(), frame.boxes.begin(), frame.boxes.end());
    }
    return true;
}
