#pragma once
#include <SDL_events.h>

#include <cstdint>
#include <functional>
#include <optional>

#include "host/keyboard/KeyboardQueue.h"
#include "host/window/KeyRouter.h"

class Display;

// The window's events as they come: a close ends the run, exposures and size
// changes go to the display, and each key is sorted (KeyRouter). A PC key's bytes
// wait in the keyboard's line: the last byte of each key event (48h for Up, not E0h)
// comes to the port at the next read after the one ahead of it, so that a press and
// a release within one tick are both seen, a read apart. A host key is acted on at
// once, by the caller.
class WindowEvents {
public:
    using HostAction = std::function<void(HostKey)>;

    explicit WindowEvents(Display& display) : display_(display) {}

    // Takes every event that has come; `act` does what a host key asks. Throws
    // RunStopped{0} at a close.
    void pump(const HostAction& act);
    // The byte for the port at this read, if one waits in line.
    std::optional<uint8_t> nextByte() { return keyLine_.take(); }

private:
    void handle(const SDL_Event& event, const HostAction& act);

    Display& display_;
    KeyRouter keys_;
    KeyboardQueue keyLine_;
};
