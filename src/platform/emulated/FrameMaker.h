#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/emulated/DisplayFrame.h"

struct Vga;

// Makes the display's frame (DisplayFrame) from the VGA's memory and registers,
// again and again for a run: the picture's memory is reused, and only what looks
// different from the last frame is drawn again and named in its damage: in text
// mode the cells (a blinking cursor redraws one of 2,000), in mode 13h the rows
// whose bytes changed, in mode 12h the 8 pixels of each changed byte. The damage
// is cut to the pixels that changed, in blocks of kDamageBlock pixels: changed
// blocks of a row with at most one block between them make one box.
//
// `refresh` counts display refreshes since start and drives the text mode's two
// blinks, which both start visible at refresh 0, as the VGA's frame counter does:
// the cursor shows while (refresh / 8) % 2 == 0, blinking characters (attribute
// bit 7) show their foreground while (refresh / 16) % 2 == 0.
//
// A front end keeps one maker for the run and makes the frame at most once a read
// (`at`), for everything that shows or records it. Each of those draws when it
// will and asks the frame what changed since the one it drew last: the frame
// keeps the damage of the frames before it in its log (DamageLog.h).
class FrameMaker {
public:
    static constexpr uint32_t kDamageBlock = 8;

    // Makes the next frame.
    const DisplayFrame& make(const Vga& vga, uint64_t refresh);
    // The frame of read `read` (which is also its refresh): made now unless it was
    // made at this read already.
    const DisplayFrame& at(const Vga& vga, uint64_t read);
    // True if the frame of this read has been made.
    bool madeAt(uint64_t read) const { return frame_.serial != 0 && madeAt_ == read; }
    const DisplayFrame& frame() const { return frame_; }

    // What a text cell shows: the glyph drawn (00h for a blinking character in its
    // off phase), its two colour numbers, and the scan lines the cursor covers in it.
    struct CellLook {
        uint8_t code = 0;
        uint8_t foreground = 0, background = 0;
        uint32_t cursorLines = 0;
        bool operator==(const CellLook&) const = default;
    };

private:
    bool resize(uint8_t mode, uint32_t width, uint32_t height);
    void makeText(const Vga& vga, uint64_t refresh, bool whole);
    void makeMode13(const Vga& vga, bool whole);
    void makeMode12(const Vga& vga, bool whole);

    DisplayFrame frame_;
    uint8_t mode_ = 0xFF;
    uint64_t madeAt_ = 0;
    std::vector<CellLook> cells_;  // in text mode, what each cell of the picture shows
    std::vector<uint8_t> planes_;  // in mode 12h, the planes' bytes it shows, 80 × 480 of each
};

// The frame of the display as it stands, made from nothing.
DisplayFrame makeFrame(const Vga& vga, uint64_t refresh);

// The same through its palette: the picture a VGA monitor shows.
RgbImage renderDisplay(const Vga& vga, uint64_t refresh);
