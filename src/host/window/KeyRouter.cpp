/*
 * Decides whether a key event is the window's or the PC's. A host key's scan code stays in
 * hostKeysDown_ from press to release, and that set, not the modifiers, tells which later events
 * to swallow.
 */
#include "host/window/KeyRouter.h"

namespace {

HostKey hostKeyFor(SDL_Scancode key, uint16_t modifiers) {
    bool alt = (modifiers & KMOD_ALT) != 0;
    bool ctrl = (modifiers & KMOD_CTRL) != 0;
    if (alt && !ctrl && key == SDL_SCANCODE_RETURN) return HostKey::ToggleFullscreen;
    if (!ctrl && key == SDL_SCANCODE_PAUSE) return HostKey::Pause;  // Ctrl+Pause is Break, the PC's
    if (!ctrl || alt) return HostKey::None;
    switch (key) {
        case SDL_SCANCODE_F5:
            return HostKey::Screenshot;
        case SDL_SCANCODE_F7:
            return HostKey::Record;
        case SDL_SCANCODE_F11:
            return HostKey::Slower;
        case SDL_SCANCODE_F12:
            return HostKey::Faster;
        default:
            return HostKey::None;
    }
}

}  // namespace

RoutedKey KeyRouter::route(const SDL_KeyboardEvent& event) {
    SDL_Scancode key = event.keysym.scancode;
    if (event.type == SDL_KEYUP) {
        // Erasing tells whether the press was a host key's, and frees the key for its next press.
        if (hostKeysDown_.erase(key) != 0) return {};
        return {HostKey::None, releaseBytes(key)};
    }
    if (hostKeysDown_.count(key) != 0) return {};  // a host key's repeat
    // A repeat cannot start a host action: with Enter held first and Alt added later, Enter keeps
    // typing.
    HostKey host = event.repeat ? HostKey::None : hostKeyFor(key, event.keysym.mod);
    if (host != HostKey::None) {
        hostKeysDown_.insert(key);
        return {host, {}};
    }
    return {HostKey::None, pressBytes(key)};
}
