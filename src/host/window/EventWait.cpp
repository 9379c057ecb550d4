/*
 * Blocks until an event may be ready or a deadline passes, by polling the socket the constructor
 * found, or through SDL when it found none.
 */
#include "host/window/EventWait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <ctime>

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        socket_ = ConnectionNumber(info.info.x11.display);
    }
#else
    (void)window;
#endif
}

bool EventWait::wait(Clock::time_point until) {
    auto left = std::max(until - Clock::now(), Clock::duration::zero());
    if (socket_ < 0) {
        // Rounded up: 0.3 ms left becomes 1 ms, since 0 would return before the deadline.
        auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
        return SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(ms, SDL_MAX_SINT32))) != 0;
    }
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timespec timeout{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
    pollfd connection{socket_, POLLIN, 0};
    // A signal, or an error on the connection (which SDL will find), ends the wait too.
    return ppoll(&connection, 1, &timeout, nullptr) != 0;
}
