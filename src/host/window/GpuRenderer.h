#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "host/window/WindowOptions.h"
#include "platform/emulated/DisplayFrame.h"

// The picture scaled on the GPU, through SDL's accelerated renderer: the frame's
// picture goes through its palette into a streaming texture of its own size; for the sharp filter that is drawn
// with nearest neighbours into a target texture a whole multiple of it (the largest
// that fits the 4:3 area along each axis), and the target is drawn to the area with
// linear filtering; nearest and linear draw the picture to the area directly. Black
// around the area. The whole window is drawn at each present, which a GPU does in
// a moment, and high-DPI screens get their full resolution.
class GpuRenderer {
public:
    // A renderer for the window, or none. Unless `evenInSoftware`, none when the
    // renderer would draw on the CPU: SDL's software renderer, or OpenGL on a
    // software rasteriser (llvmpipe, softpipe, SwiftShader); on a machine with no
    // graphics device none is made at all. `description` says which renderer it
    // found (and why it was refused).
    static std::unique_ptr<GpuRenderer> open(SDL_Window* window, bool evenInSoftware, std::string& description);
    ~GpuRenderer();
    GpuRenderer(const GpuRenderer&) = delete;
    GpuRenderer& operator=(const GpuRenderer&) = delete;

    // Draws and presents the picture; with `readBack`, the presented pixels are
    // copied into it too. Throws DisplayError.
    void present(const DisplayFrame& picture, ScaleFilter filter, RgbImage* readBack);

private:
    explicit GpuRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    void prepareTextures(const DisplayFrame& picture, ScaleFilter filter, int areaWidth, int areaHeight);
    void fillSource(const DisplayFrame& picture);
    RgbImage readPixels(int width, int height) const;

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* source_ = nullptr;  // the picture as it is
    SDL_Texture* scaled_ = nullptr;  // a whole multiple of it, for the sharp filter
    int sourceWidth_ = 0, sourceHeight_ = 0;
    int scaledWidth_ = 0, scaledHeight_ = 0;
};
