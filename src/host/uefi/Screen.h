#pragma once
#include <cstdint>

#include "host/scaling/FrameScaler.h"
#include "host/uefi/Firmware.h"
#include "platform/emulated/DisplayFrame.h"

// The firmware's screen, through the Graphics Output Protocol in the mode it is in:
// each frame scaled as the window scales it (sharp: nearest up to the largest whole
// multiple, then smooth, in the largest 4:3 area, centred, black around it) into a
// frame of the screen's size, of which the rows that changed are copied out (Blt,
// which takes 0x00RRGGBB pixels whatever the framebuffer's own order).
class Screen {
public:
    // False if the firmware has no graphics output.
    bool open();

    // Shows the frame: every frame made must come here, in order (FrameScaler::take).
    void show(const DisplayFrame& frame);
    // The next frame is drawn whole (a new run).
    void redrawAll() { whole_ = true; }

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }

private:
    EFI_GRAPHICS_OUTPUT_PROTOCOL* output_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    FrameScaler scaler_;
    bool whole_ = true;
};
