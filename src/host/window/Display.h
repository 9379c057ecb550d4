#pragma once
#include <SDL.h>

#include <chrono>
#include <string>
#include <vector>

#include "host/window/FrameScaler.h"
#include "host/window/WindowOptions.h"
#include "platform/emulated/VgaRenderer.h"

// The window: what a VGA monitor would show of the emulated PC.
//
// The path of a picture, from the intro's memory to the screen:
//
//   emulated display memory (text at B800h, the mode-13h frame, the mode-12h planes)
//     → renderDisplay: fonts, attributes, planes, and the DAC's 6-bit values widened
//       to 8 bits ((v << 2) | (v >> 4)): the monitor's picture, 720×400 text,
//       320×200 or 640×480, in 8-bit RGB
//     → FrameScaler: along each axis, nearest neighbours up to the largest whole
//       multiple that fits the window's 4:3 area (320×200 in a 1600×1200 area is ×5
//       across and ×6 down), then linear to the area, as a bilinear texture filter
//       would scale that integer-scaled picture; black around the area. Only the
//       rows whose source rows changed are drawn again, straight into SDL's window
//       surface when it holds 0x00RRGGBB pixels (X11's does), else into a frame of
//       the window's size whose changed rows are then converted into the surface.
//     → each band of changed rows is updated on the screen on its own (X11 shared
//       memory, or a texture on the GPU where SDL accelerates it), so the display
//       server copies only those rows too.
//
// So each source pixel becomes an even block with a soft edge a pixel or two wide,
// at any window size and in every mode; the three modes fill the same area, as they do
// on the monitor, and a mode change never resizes the window. "nearest" scales with
// nearest neighbours all the way, "linear" smoothly all the way.
//
// The scaling is done here rather than by SDL's renderer because the intro redraws
// a third of its rows a frame: redrawing and sending only those rows keeps the window
// light, where a renderer redraws the whole window at every frame, which costs many
// times more on a software renderer (the benchmark and the window test measure it).
class Display {
public:
    // Opens the window; throws DisplayError.
    explicit Display(const WindowOptions& options);
    ~Display();
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    // Shows the picture. With `readBack`, the window surface as presented is copied
    // into it too.
    void present(const RgbImage& picture, RgbImage* readBack = nullptr);

    // Exposures and size changes call for a whole redraw.
    void onWindowEvent(const SDL_WindowEvent& event);
    void toggleFullscreen();
    // Shows a note in the title bar for a moment.
    void flashTitle(const std::string& note);
    // A lasting mark after the title (" [REC]" while recording), or none.
    void setTitleMark(const std::string& mark);
    // The display's refresh rate in Hz, 60 if it does not say.
    double refreshRate() const;

private:
    void restoreTitleWhenDue();
    std::string title() const;
    std::vector<RowSpan> drawInSurface(const RgbImage& picture, SDL_Surface* surface, bool whole);
    std::vector<RowSpan> drawAndCopy(const RgbImage& picture, SDL_Surface* surface, bool whole);
    RgbImage readSurface(SDL_Surface* surface) const;

    ScaleFilter filter_;
    SDL_Window* window_ = nullptr;
    FrameScaler scaler_;
    SDL_Surface* surface_ = nullptr;  // the one last drawn in
    bool wholeUpdate_ = true;
    std::chrono::steady_clock::time_point titleUntil_{};
    bool titleFlashed_ = false;
    std::string titleMark_;
};

struct DisplayError {
    std::string message;
};
