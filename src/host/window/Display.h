#pragma once
#include <SDL.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/scaling/FrameScaler.h"
#include "host/window/EventWait.h"
#include "host/window/GpuRenderer.h"
#include "host/window/WindowOptions.h"
#include "platform/emulated/DisplayFrame.h"

// The window: what a VGA monitor would show of the emulated PC.
//
// The path of a picture, from the intro's memory to the screen:
//
//   emulated display memory (text at B800h, the mode-13h frame, the mode-12h planes)
//     → FrameMaker, once a read for the window and the recorders alike: the frame,
//       the monitor's picture (720×400 text, fonts and attributes drawn; 320×200;
//       640×480 from the planes) as a colour number a pixel, its palette (the DAC's
//       6-bit values widened to 8 bits, (v << 2) | (v >> 4)), its damage (the boxes
//       that differ from the frame before, and whether the palette changed) and the
//       damage log (DamageLog) of the frames before it, so that the window, drawing
//       at its own pace, asks what changed since the frame it drew last
//       (DisplayFrame::changedSince) and adds up nothing itself
//     → Presenter: whether this read shows it (at most once a refresh of the screen)
//     → FrameScaler: the damaged pixels through the palette, then along each axis,
//       nearest neighbours up to the largest whole multiple that fits the window's
//       4:3 area (320×200 in a 1600×1200 area is ×5 across and ×6 down), then linear
//       to the area, as a bilinear texture filter would scale that integer-scaled
//       picture; black around the area. Only the damaged boxes are drawn again
//       (nothing is compared), straight into SDL's window surface when it holds
//       0x00RRGGBB pixels (X11's does), else into a frame of the window's size whose
//       changed rows are then converted into the surface.
//     → a few boxes around what changed are updated on the screen (X11 shared
//       memory, or a texture on the GPU where SDL accelerates it), so the display
//       server copies only those boxes too.
//
// So each source pixel becomes an even block with a soft edge a pixel or two wide,
// at any window size and in every mode; the three modes fill the same area, as they do
// on the monitor, and a mode change never resizes the window. "nearest" scales with
// nearest neighbours all the way, "linear" smoothly all the way.
//
// That is the CPU's path. Where SDL's renderer runs on a GPU, the GPU scales instead
// (GpuRenderer), with the same filters; where it would run on the CPU (SDL's software
// renderer, or OpenGL on a software rasteriser, as under Xvfb), the scaler above is
// used, because it redraws and sends only the rows that changed, where a renderer
// redraws the whole window at every frame, which costs many times more there.
class Display {
public:
    // Opens the window; throws DisplayError, with status 2 when there is no display
    // (unless SDL_VIDEODRIVER names one that shows nothing, for tests). A --scale
    // larger than the usable desktop is brought down to the largest that fits, with
    // a note on stderr. --fullscreen opens it over the whole of the first screen.
    explicit Display(const WindowOptions& options);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Shows the frame: what changed since the one presented before, as its damage
    // log says. With `readBack`, the window surface as presented is copied
    // into it too.
    void present(const DisplayFrame& frame, RgbImage* readBack = nullptr);

    // The window's events: see EventWait.
    EventWait& events() { return events_; }

    // Exposures and size changes call for a whole redraw.
    void onWindowEvent(const SDL_WindowEvent& event);
    // Fullscreen on and off, over the whole screen even with no window manager; the
    // pointer is hidden over the picture in fullscreen.
    void toggleFullscreen();
    // Exposures and size changes since the last present call for one.
    bool wantsRedraw() const { return wholeUpdate_; }
    // Shows a note in the title bar for a moment.
    void flashTitle(const std::string& note);
    // A lasting mark after the title (" [REC]" while recording), or none.
    void setTitleMark(const std::string& mark);
    // The title with its mark again once a flashed note has had its moment.
    void restoreTitleWhenDue();
    // The display's refresh rate in Hz, 60 if it does not say.
    double refreshRate() const;
    // Which path scales the picture, and on what: "gpu (opengl, ...)" or "cpu (...)".
    const std::string& rendererDescription() const { return rendererDescription_; }

private:
    void chooseRenderer(RendererChoice choice);
    void showPointer(bool shown);
    void enterFullscreen();
    void leaveFullscreen();
    std::string title() const;
    std::vector<RowSpan> drawInSurface(const DisplayFrame& frame, SDL_Surface* surface, bool whole);
    std::vector<RowSpan> drawAndCopy(const DisplayFrame& frame, SDL_Surface* surface, bool whole);
    RgbImage readSurface(SDL_Surface* surface) const;
    void presentSurface(const DisplayFrame& frame, RgbImage* readBack);

    ScaleFilter filter_;
    SDL_Window* window_ = nullptr;
    bool foreign_ = false;  // another program's window (--window-id)
    SDL_Rect windowed_{};   // the window's place and size out of fullscreen
    EventWait events_;
    std::unique_ptr<GpuRenderer> gpu_;  // none: the CPU path
    std::string rendererDescription_;
    FrameScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // the one last drawn in
    bool wholeUpdate_ = true;
    std::chrono::steady_clock::time_point titleUntil_{};
    bool titleFlashed_ = false;
    std::string titleMark_;
};

struct DisplayError {
    std::string message;
    int status = 1;
};
