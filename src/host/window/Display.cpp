#include "host/window/Display.h"

#include <algorithm>
#include <vector>

namespace {

constexpr const char* kTitle = "littleintro";
constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;

[[noreturn]] void fail(const std::string& what) { throw DisplayError{what + ": " + SDL_GetError()}; }

// By default the largest whole multiple of 640×480 that fits the desktop.
int defaultScale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return std::max(1, std::min(usable.w / kBaseWidth, usable.h / kBaseHeight));
}

}  // namespace

Display::Display(const WindowOptions& options) : filter_(options.filter) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // the intro runs on unseen
    if (SDL_Init(SDL_INIT_VIDEO) != 0) fail("cannot start SDL");
    // On X11 the window surface is shared memory that the server reads directly;
    // a texture in between would cost more (with a software GL, far more).
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    int scale = options.scale.value_or(defaultScale());
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * kBaseWidth,
                               scale * kBaseHeight, flags);
    if (window_ == nullptr) fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, kBaseWidth / 4, kBaseHeight / 4);
}

Display::~Display() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Display::present(const RgbImage& picture, RgbImage* readBack) {
    restoreTitleWhenDue();
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (surface == nullptr) fail("cannot draw in the window");
    bool whole = wholeUpdate_ || surface != surface_;
    wholeUpdate_ = false;
    surface_ = surface;
    std::vector<RowSpan> spans = surface->format->format == SDL_PIXELFORMAT_RGB888 ? drawInSurface(picture, surface, whole)
                                                                                   : drawAndCopy(picture, surface, whole);
    std::vector<SDL_Rect> rects;
    for (const RowSpan& span : spans) rects.push_back({0, span.first, surface->w, span.count});
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    if (readBack != nullptr) *readBack = readSurface(surface);
}

// The surface has the scaler's own pixel format: it draws there directly.
std::vector<RowSpan> Display::drawInSurface(const RgbImage& picture, SDL_Surface* surface, bool whole) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) fail("cannot draw in the window");
    FrameTarget target{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
    std::vector<RowSpan> spans = scaler_.update(picture, target, filter_, whole);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return spans;
}

// Any other format: the scaler draws in its own frame, and the changed rows are converted.
std::vector<RowSpan> Display::drawAndCopy(const RgbImage& picture, SDL_Surface* surface, bool whole) {
    std::vector<RowSpan> spans = scaler_.update(picture, surface->w, surface->h, filter_, whole);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(scaler_.frame().data()), surface->w,
                                                            surface->h, 32, surface->w * 4, SDL_PIXELFORMAT_RGB888);
    if (frame == nullptr) fail("cannot wrap the frame");
    for (const RowSpan& span : spans) {
        SDL_Rect rect{0, span.first, surface->w, span.count};
        SDL_BlitSurface(frame, &rect, surface, &rect);
    }
    SDL_FreeSurface(frame);
    return spans;
}

RgbImage Display::readSurface(SDL_Surface* surface) const {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    if (rgb == nullptr) fail("cannot read the window back");
    RgbImage image{static_cast<uint32_t>(rgb->w), static_cast<uint32_t>(rgb->h),
                   std::vector<uint8_t>(size_t{3} * rgb->w * rgb->h)};
    for (int y = 0; y < rgb->h; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgb->pixels) + y * rgb->pitch;
        std::copy(row, row + 3 * rgb->w, image.pixels.begin() + size_t{3} * y * rgb->w);
    }
    SDL_FreeSurface(rgb);
    return image;
}

void Display::onWindowEvent(const SDL_WindowEvent& event) {
    if (event.event == SDL_WINDOWEVENT_EXPOSED || event.event == SDL_WINDOWEVENT_SIZE_CHANGED) wholeUpdate_ = true;
}

void Display::toggleFullscreen() {
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    wholeUpdate_ = true;
}

void Display::flashTitle(const std::string& note) {
    SDL_SetWindowTitle(window_, (title() + " - " + note).c_str());
    titleUntil_ = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    titleFlashed_ = true;
}

void Display::restoreTitleWhenDue() {
    if (titleFlashed_ && std::chrono::steady_clock::now() >= titleUntil_) {
        SDL_SetWindowTitle(window_, title().c_str());
        titleFlashed_ = false;
    }
}

void Display::setTitleMark(const std::string& mark) {
    titleMark_ = mark;
    if (!titleFlashed_) SDL_SetWindowTitle(window_, title().c_str());
}

std::string Display::title() const { return kTitle + titleMark_; }

double Display::refreshRate() const {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}
