/*
 * Draws a palette picture in the window through SDL's renderer. The open() function decides
 * whether the renderer it gets is worth using, and a caller obtains an object only through it.
 * Each present() then sizes the textures, fills the source texture through the palette, enlarges
 * it into the second texture when the filter is sharp, and stretches the result over a black
 * window. The textures stay from one frame to the next and are made anew only when their size
 * changes.
 */
#include "host/window/GpuRenderer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

#include "host/scaling/DisplayGeometry.h"
#include "host/window/Display.h"

namespace {

// SDL keeps only its latest message, so call this straight after the call that failed, before
// another SDL call can replace the text.
[[noreturn]] void fail(const std::string& what) { throw DisplayError{what + ": " + SDL_GetError()}; }

std::string lowercase(std::string text) {
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// What an OpenGL renderer's context says it runs on (GL_RENDERER), or "".
std::string openGlRenderer() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    // Looked up at run time, so the program need not link to OpenGL. The query needs a current
    // context, hence the call right after SDL has made its renderer.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
    return name != nullptr ? reinterpret_cast<const char*>(name) : "";
}

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string name = lowercase(glRenderer);
    // A substring is enough, since drivers put more text around the name: "llvmpipe (LLVM 15, 256
    // bits)" matches the first entry. An empty name matches none and so counts as hardware.
    for (const char* soft : {"llvmpipe", "softpipe", "swiftshader", "software rasterizer"}) {
        if (name.find(soft) != std::string::npos) return true;
    }
    return false;
}

// Whether the machine has a graphics device an accelerated renderer could draw on:
// on Linux a DRM node (/dev/dri/renderD128, card0, as the kernel's drivers make them)
// or NVIDIA's own device. Without one, SDL's renderer could only run OpenGL on a
// software rasteriser, and loading and starting that costs far more than the window.
bool machineHasGpu() {
#if defined(__linux__)
    // With an error code, a missing /dev/dri gives an empty loop instead of an exception, and the
    // NVIDIA nodes are still looked for.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        std::string_view name = entry.path().filename().native();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidia0", error) || std::filesystem::exists("/dev/nvidiactl", error);
#else
    // Elsewhere a device is assumed, and open() judges by the renderer it gets.
    return true;
#endif
}

// The caller owns the texture. The scale mode belongs to the texture and applies when it is the
// source of a copy, not when it is drawn into.
SDL_Texture* makeTexture(SDL_Renderer* renderer, Uint32 format, int access, int width, int height,
                         SDL_ScaleMode scale) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, format, access, width, height);
    if (texture == nullptr) fail("cannot make a texture");
    SDL_SetTextureScaleMode(texture, scale);
    return texture;
}

}  // namespace

std::unique_ptr<GpuRenderer> GpuRenderer::open(SDL_Window* window, bool evenInSoftware, std::string& description) {
    if (!evenInSoftware && !machineHasGpu()) {
        description = "none tried: no graphics device in /dev";
        return nullptr;
    }
    // The index -1 takes the first driver that has both flags; without target textures the sharp
    // filter could not draw into scaled_.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (renderer == nullptr) {
        description = std::string("no accelerated renderer (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_RendererInfo info;
    SDL_GetRendererInfo(renderer, &info);
    std::string name = info.name;
    bool software = name == "software" || (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A prefix test, so "opengles2" passes as well as "opengl". Other drivers have no OpenGL
    // context to ask.
    if (name.rfind("opengl", 0) == 0) {
        std::string gl = openGlRenderer();
        description = name + ", " + (gl.empty() ? "unknown OpenGL renderer" : gl);
        software = software || isSoftwareRasteriser(gl);
    } else {
        description = name;
    }
    if (software && !evenInSoftware) {
        description += ", which draws on the CPU";
        // No GpuRenderer owns the renderer yet, so it has to be destroyed by hand here.
        SDL_DestroyRenderer(renderer);
        return nullptr;
    }
    // The constructor is private, which puts it out of reach of make_unique.
    return std::unique_ptr<GpuRenderer>(new GpuRenderer(renderer));
}

// Textures go before their renderer, because destroying it frees them too and would leave these
// pointers stale.
GpuRenderer::~GpuRenderer() {
    if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
    if (source_ != nullptr) SDL_DestroyTexture(source_);
    SDL_DestroyRenderer(renderer_);
}

// The source texture follows the picture's size, the target the whole multiple.
void GpuRenderer::prepareTextures(const DisplayFrame& picture, ScaleFilter filter, int areaWidth, int areaHeight) {
    int width = static_cast<int>(picture.width);
    int height = static_cast<int>(picture.height);
    if (source_ == nullptr || width != sourceWidth_ || height != sourceHeight_) {
        if (source_ != nullptr) SDL_DestroyTexture(source_);
        source_ = makeTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, width, height,
                              SDL_ScaleModeNearest);
        sourceWidth_ = width;
        sourceHeight_ = height;
    }
    // Set at every frame, since the filter can change while the size stays. The sharp filter needs
    // nearest here, so that its enlargement keeps hard pixel edges.
    SDL_SetTextureScaleMode(source_, filter == ScaleFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    if (filter != ScaleFilter::Sharp) return;
    // For example, a 320x200 picture in a 1440x1080 area gets multiples 4 and 5, so the target is
    // 1280x1000 and linear filtering only has to stretch it by 1.125 and 1.08.
    int scaledWidth = width * wholeMultiple(width, areaWidth);
    int scaledHeight = height * wholeMultiple(height, areaHeight);
    if (scaled_ == nullptr || scaledWidth != scaledWidth_ || scaledHeight != scaledHeight_) {
        if (scaled_ != nullptr) SDL_DestroyTexture(scaled_);
        scaled_ = makeTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_TARGET, scaledWidth, scaledHeight,
                              SDL_ScaleModeLinear);
        scaledWidth_ = scaledWidth;
        scaledHeight_ = scaledHeight;
    }
}

// The picture through its palette, straight into the texture's memory.
void GpuRenderer::fillSource(const DisplayFrame& picture) {
    void* pixels = nullptr;
    int pitch = 0;
    // Locked memory is for writing only and need not hold the last frame, so every row is written.
    if (SDL_LockTexture(source_, nullptr, &pixels, &pitch) != 0) fail("cannot fill the texture");
    for (uint32_t y = 0; y < picture.height; ++y) {
        // Rows start `pitch` bytes apart, which can be more than the 4 bytes a pixel that the
        // width needs.
        throughPalette(picture.palette, &picture.pixels[size_t{y} * picture.width], picture.width, PixelLayout::Xrgb,
                       static_cast<uint8_t*>(pixels) + ptrdiff_t{pitch} * y);
    }
    SDL_UnlockTexture(source_);
}

void GpuRenderer::present(const DisplayFrame& picture, ScaleFilter filter, RgbImage* readBack) {
    int width = 0, height = 0;
    // This size is in pixels, where the window's own size may be in larger units on a high-DPI
    // screen.
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) fail("cannot size the window");
    Area area = pictureArea(width, height);
    prepareTextures(picture, filter, area.width, area.height);
    fillSource(picture);
    SDL_Texture* shown = source_;
    if (filter == ScaleFilter::Sharp) {
        if (SDL_SetRenderTarget(renderer_, scaled_) != 0) fail("cannot draw in the texture");
        SDL_RenderCopy(renderer_, source_, nullptr, nullptr);
        // Back to the window, or the clear and the final copy would land in scaled_.
        SDL_SetRenderTarget(renderer_, nullptr);
        shown = scaled_;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_Rect to{area.x, area.y, area.width, area.height};
    if (SDL_RenderCopy(renderer_, shown, nullptr, &to) != 0) fail("cannot draw the picture");
    // Read before presenting, as the back buffer's contents are not defined afterwards.
    if (readBack != nullptr) *readBack = readPixels(width, height);
    SDL_RenderPresent(renderer_);
}

RgbImage GpuRenderer::readPixels(int width, int height) const {
    RgbImage image{static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                   std::vector<uint8_t>(size_t{3} * width * height)};
    // The rows are packed without padding: 640 pixels take 1920 bytes.
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, image.pixels.data(), 3 * width) != 0) {
        fail("cannot read the window back");
    }
    return image;
}
