#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A box of a picture in its own pixels: columns [left, right) of rows [top, bottom).
struct DamageBox {
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const DamageBox&) const = default;
};

// What changed in the picture since a frame drawn before (DisplayFrame::changedSince).
struct Damage {
    bool all = false;             // anything may have: a new size, or a frame the log no longer keeps
    bool paletteChanged = false;  // a colour of the palette differs
    // Else the boxes whose numbers may differ, frame after frame (they may overlap):
    // the newest frame's own, or those of several put together in `joined`.
    std::span<const DamageBox> boxes;
    std::vector<DamageBox> joined;

    Damage() = default;
    Damage(Damage&&) = default;  // (`boxes` stays on what it views)
    Damage(const Damage&) = delete;
    Damage& operator=(const Damage&) = delete;
    bool empty() const { return !all && !paletteChanged && boxes.empty(); }
};

// The damage of the frames made before the newest, kept so that whoever shows or
// records them (the window, a recording, the page) draws at its own pace: each
// remembers the serial of the frame it drew last and asks what changed since,
// instead of taking every frame made and adding up their damage itself.
//
// A log keeps the last frames (at most kMostFrames) whose boxes come to at most
// kMostBoxes; whoever is further behind draws all of the picture again, which
// costs less than so many boxes one by one.
class DamageLog {
public:
    static constexpr size_t kMostBoxes = 8192;
    static constexpr size_t kMostFrames = 1024;

    // Keeps frame `serial` (the one after the last kept): its size, and what it
    // changed from the frame before. The log takes the boxes, and leaves `damage`
    // empty for the next frame's (with the room of a frame it no longer keeps).
    void keep(uint64_t serial, uint32_t width, uint32_t height, bool paletteChanged, std::vector<DamageBox>& damage);
    // Adds to `into.joined` what frames `drawn` + 1 to `through` (the last kept)
    // changed; false if one of them or frame `drawn` is not kept, or had another
    // size than width × height.
    bool addSince(uint64_t drawn, uint64_t through, uint32_t width, uint32_t height, Damage& into) const;

private:
    struct Frame {
        uint64_t serial;
        uint32_t width, height;
        bool paletteChanged;
        std::vector<DamageBox> boxes;
    };

    std::vector<Frame> frames_;  // from frames_[first_] on: those before have gone
    size_t first_ = 0;
    size_t boxes_ = 0;  // in all the frames kept
};
