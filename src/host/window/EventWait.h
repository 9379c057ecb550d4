#pragma once
#include <SDL.h>

#include <chrono>

// Waits until the display server may have sent an event, or until a moment,
// whichever comes first.
//
// On X11 it polls the connection's socket itself, to the microsecond, so a tick
// spent waiting costs one wake-up: SDL's own wait works to the millisecond, and
// would need a sleep after it to meet a tick. Elsewhere SDL waits, and says so.
// Either way the caller takes the events with SDL_PollEvent afterwards, and must
// have taken every event before waiting again (SDL has then read all that came).
class EventWait {
public:
    using Clock = std::chrono::steady_clock;

    EventWait() = default;  // SDL waits
    explicit EventWait(SDL_Window* window);

    // Waits no later than `until`: true if an event may be there to take.
    bool wait(Clock::time_point until);
    // True if wait() returns at `until` itself, not up to a millisecond later.
    bool precise() const { return socket_ >= 0; }

private:
    int socket_ = -1;  // the X connection's, or -1: SDL waits
};
