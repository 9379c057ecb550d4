#include "host/window/Display.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "host/run/OptionValue.h"

namespace {

constexpr const char* kTitle = "littleintro";
constexpr int kBaseWidth = 640;
constexpr int kBaseHeight = 480;

constexpr const char* kNoDisplay =
    "no display to open a window on (is DISPLAY or WAYLAND_DISPLAY set, with a server?): use --headless to run "
    "with none";

[[noreturn]] void fail(const std::string& what) { throw DisplayError{what + ": " + SDL_GetError()}; }

// Drivers that show nothing, which SDL falls back to when no display answers.
bool unseen(const char* driver) {
    return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "evdev") == 0;
}

// Wayland cannot connect without its runtime folder, and would say so on stderr.
bool waylandCannotConnect() {
    const char* runtime = SDL_getenv("XDG_RUNTIME_DIR");
    const char* socket = SDL_getenv("WAYLAND_DISPLAY");
    return (runtime == nullptr || runtime[0] == '\0') && (socket == nullptr || socket[0] != '/');
}

// The first driver in SDL's order that shows a window; the unseen ones only when
// asked for by name (SDL_VIDEODRIVER=offscreen or dummy).
void startVideo() {
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && asked[0] != '\0') {
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
        throw DisplayError{printable("cannot open a window with SDL_VIDEODRIVER=" + std::string(asked) + " (" +
                                     SDL_GetError() + "): use --headless to run with no display"),
                           2};
    }
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (unseen(driver) || (SDL_strcmp(driver, "wayland") == 0 && waylandCannotConnect())) continue;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_Init(SDL_INIT_VIDEO) == 0) return;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    throw DisplayError{kNoDisplay, 2};
}

// The largest whole multiple of 640×480 that fits the usable desktop, at least 1.
// Asked for a larger one, the window is made to fit, and says so.
int windowScale(std::optional<int> asked) {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return asked.value_or(1);
    int fitting = std::max(1, std::min(usable.w / kBaseWidth, usable.h / kBaseHeight));
    if (!asked || *asked <= fitting) return asked.value_or(fitting);
    std::fprintf(stderr, "littleintro: --scale %d (%d×%d) is larger than the desktop's %d×%d: opening %d×%d\n", *asked,
                 *asked * kBaseWidth, *asked * kBaseHeight, usable.w, usable.h, fitting * kBaseWidth,
                 fitting * kBaseHeight);
    return fitting;
}

// The whole of a display, or `otherwise` if SDL cannot say.
SDL_Rect screenBounds(int display, SDL_Rect otherwise) {
    SDL_Rect bounds;
    if (display < 0 || SDL_GetDisplayBounds(display, &bounds) != 0) return otherwise;
    return bounds;
}

// Another program's X window (a screensaver's), drawn into at its size: SDL takes
// it over without changing it, and gives it back untouched (not destroyed) at the
// end. Its pixels come from the CPU, through the window's surface, as a GL context
// would want a window made for it.
SDL_Window* openForeign(uint64_t id) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        throw DisplayError{printable(std::string("cannot draw into X window ") + std::to_string(id) + " (" +
                                     SDL_GetError() + "): is DISPLAY set, with an X server?"),
                           2};
    }
    // Nothing of GL or Vulkan for it: the window is drawn into through its surface,
    // shared memory that the X server reads, with no texture in between.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "0");
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_VULKAN, "0");
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(static_cast<uintptr_t>(id)));
    if (window == nullptr) {
        throw DisplayError{printable("cannot draw into X window " + std::to_string(id) + ": " + SDL_GetError()), 2};
    }
    return window;
}

}  // namespace

Display::Display(const WindowOptions& options) : filter_(options.filter), foreign_(options.windowId.has_value()) {
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");  // the intro runs on unseen
    if (foreign_) {
        window_ = openForeign(*options.windowId);
        events_ = EventWait(window_);
        chooseRenderer(RendererChoice::Cpu);
        return;
    }
    startVideo();
    // On X11 the window surface is shared memory that the server reads directly;
    // a texture in between would cost more (with a software GL, far more).
    if (SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0) {
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    }
    int scale = windowScale(options.scale);
    windowed_ = {SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, scale * kBaseWidth, scale * kBaseHeight};
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Rect place = windowed_;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        place = screenBounds(0, windowed_);
    }
    window_ = SDL_CreateWindow(kTitle, place.x, place.y, place.w, place.h, flags);
    if (window_ == nullptr) fail("cannot open the window");
    SDL_SetWindowMinimumSize(window_, kBaseWidth / 4, kBaseHeight / 4);
    events_ = EventWait(window_);
    showPointer(!options.fullscreen);
    chooseRenderer(options.renderer);
}

void Display::chooseRenderer(RendererChoice choice) {
    std::string found = "not tried";
    if (choice != RendererChoice::Cpu) gpu_ = GpuRenderer::open(window_, choice == RendererChoice::Gpu, found);
    if (gpu_ == nullptr && choice == RendererChoice::Gpu) throw DisplayError{"cannot scale on the GPU: " + found};
    rendererDescription_ = gpu_ != nullptr ? "gpu (" + found + ")" : "cpu (window surface; renderer: " + found + ")";
}

Display::~Display() {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
}

void Display::present(const DisplayFrame& picture, RgbImage* readBack) {
    restoreTitleWhenDue();
    if (gpu_ != nullptr) {
        gpu_->present(picture, filter_, readBack);
        wholeUpdate_ = false;
        return;
    }
    presentSurface(picture, readBack);
}

void Display::presentSurface(const DisplayFrame& picture, RgbImage* readBack) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after a resize
    if (surface == nullptr) fail("cannot draw in the window");
    bool whole = wholeUpdate_ || surface != surface_;
    wholeUpdate_ = false;
    surface_ = surface;
    std::vector<RowSpan> spans = surface->format->format == SDL_PIXELFORMAT_RGB888
                                     ? drawInSurface(picture, surface, whole)
                                     : drawAndCopy(picture, surface, whole);
    std::vector<SDL_Rect> rects;
    for (const RowSpan& span : spans) rects.push_back({span.left, span.first, span.width, span.count});
    if (!rects.empty()) SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
    if (readBack != nullptr) *readBack = readSurface(surface);
}

// The surface has the scaler's own pixel format: it draws there directly.
std::vector<RowSpan> Display::drawInSurface(const DisplayFrame& picture, SDL_Surface* surface, bool whole) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) fail("cannot draw in the window");
    FrameTarget target{static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch};
    std::vector<RowSpan> spans = scaler_.update(picture, target, filter_, whole);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return spans;
}

// Any other format: the scaler draws in its own frame, and the changed rows are converted.
std::vector<RowSpan> Display::drawAndCopy(const DisplayFrame& picture, SDL_Surface* surface, bool whole) {
    std::vector<RowSpan> spans = scaler_.update(picture, surface->w, surface->h, filter_, whole);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(scaler_.frame().data()), surface->w,
                                                            surface->h, 32, surface->w * 4, SDL_PIXELFORMAT_RGB888);
    if (frame == nullptr) fail("cannot wrap the frame");
    for (const RowSpan& span : spans) {
        SDL_Rect rect{span.left, span.first, span.width, span.count};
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
    if (foreign_) return;  // another program's window keeps its place
    bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (full) {
        leaveFullscreen();
    } else {
        enterFullscreen();
    }
    showPointer(full);
    wholeUpdate_ = true;
}

// Fullscreen is the window manager's to grant. With none (a bare X server, a
// kiosk), the window would stay where and as large as it was, while SDL takes it
// for the screen's size and the picture, laid out for that, would be cut off. So
// the window itself is first put over the whole screen, and given its place back
// after.
void Display::enterFullscreen() {
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_Rect screen = screenBounds(SDL_GetWindowDisplayIndex(window_), windowed_);
    SDL_SetWindowPosition(window_, screen.x, screen.y);
    SDL_SetWindowSize(window_, screen.w, screen.h);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void Display::leaveFullscreen() {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
}

// In fullscreen the pointer would sit on the picture: it is hidden over the window.
void Display::showPointer(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void Display::flashTitle(const std::string& note) {
    if (foreign_) return;  // another program's window keeps its own title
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
    if (foreign_) return;
    if (!titleFlashed_) SDL_SetWindowTitle(window_, title().c_str());
}

std::string Display::title() const { return kTitle + titleMark_; }

double Display::refreshRate() const {
    SDL_DisplayMode mode;
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}
