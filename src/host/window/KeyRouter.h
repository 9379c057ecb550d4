#pragma once
#include <SDL_events.h>

#include <set>

#include "host/keyboard/PcKeyboard.h"

// The window's own keys, which never reach the keyboard port.
enum class HostKey {
    None,
    ToggleFullscreen,  // Alt+Enter
    Screenshot,        // Ctrl+F5
    Record,            // Ctrl+F7: start or stop recording
    Slower,            // Ctrl+F11
    Faster,            // Ctrl+F12
    Pause,             // Pause or Alt+Pause: hold the intro, and go on
};

// What one SDL key event does: a host action, or bytes for the keyboard port.
struct RoutedKey {
    HostKey host = HostKey::None;
    ScanBytes bytes;
};

// Sorts key events into host keys and PC keys. A host key is taken whole: its press
// acts once, and its repeats and its release are swallowed too, even if the
// modifier was let go first. Every other key goes to the port as the keyboard would
// send it; SDL's key repeat events stand for the typematic.
class KeyRouter {
public:
    RoutedKey route(const SDL_KeyboardEvent& event);

private:
    std::set<SDL_Scancode> hostKeysDown_;
};
