// The window's keyboard: SDL's key events to set-1 bytes (SDL's scan codes are HID
// usages, see PcKeyboardTest), and the host keys that never reach the port.
#include <gtest/gtest.h>

#include <vector>

#include "host/keyboard/PcKeyboard.h"
#include "host/window/KeyRouter.h"

namespace {

// Copies the whole array and then cuts it to `size`, so that bytes beyond the used ones cannot
// affect a comparison.
std::vector<uint8_t> bytesOf(const ScanBytes& bytes) {
    std::vector<uint8_t> out(bytes.bytes.begin(), bytes.bytes.end());
    out.resize(bytes.size);
    return out;
}

// Builds an event as SDL would deliver it, with `state` agreeing with `type`. A held key arrives
// as further SDL_KEYDOWN events with `repeat` set, so a repeat is asked for with that type. Fields
// not set here are zero.
SDL_KeyboardEvent keyEvent(Uint32 type, SDL_Scancode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
    SDL_KeyboardEvent event{};
    event.type = type;
    event.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = repeat ? 1 : 0;
    event.keysym.scancode = key;
    event.keysym.mod = modifiers;
    return event;
}

// A host key together with the modifier held at its press, and the action expected from that
// press.
struct HostCase {
    SDL_Scancode key;
    Uint16 modifiers;
    HostKey host;
};

TEST(WindowKeys, HostKeysActOnceAndNeverReachThePort) {
    const HostCase cases[] = {
        {SDL_SCANCODE_RETURN, KMOD_LALT, HostKey::ToggleFullscreen},
        {SDL_SCANCODE_F5, KMOD_LCTRL, HostKey::Screenshot},
        {SDL_SCANCODE_F7, KMOD_RCTRL, HostKey::Record},
        {SDL_SCANCODE_F11, KMOD_LCTRL, HostKey::Slower},
        {SDL_SCANCODE_F12, KMOD_LCTRL, HostKey::Faster},
        {SDL_SCANCODE_PAUSE, KMOD_NONE, HostKey::Pause},
        {SDL_SCANCODE_PAUSE, KMOD_LALT, HostKey::Pause},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        KeyRouter router;
        RoutedKey press = router.route(keyEvent(SDL_KEYDOWN, c.key, c.modifiers));
        EXPECT_EQ(press.host, c.host);
        EXPECT_EQ(press.bytes.size, 0);
        RoutedKey repeat = router.route(keyEvent(SDL_KEYDOWN, c.key, c.modifiers, true));
        EXPECT_EQ(repeat.host, HostKey::None);
        EXPECT_EQ(repeat.bytes.size, 0);
        // Released after the modifier: still the host's.
        RoutedKey release = router.route(keyEvent(SDL_KEYUP, c.key));
        EXPECT_EQ(release.host, HostKey::None);
        EXPECT_EQ(release.bytes.size, 0);
        // Without its modifier the same key is an ordinary one (Pause is the host's bare too).
        if (c.key != SDL_SCANCODE_PAUSE) {
            EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, c.key)).bytes), bytesOf(pressBytes(c.key)));
        }
    }
    // Ctrl+Pause is Break, the PC's.
    KeyRouter router;
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_PAUSE, KMOD_LCTRL)).bytes),
              bytesOf(pressBytes(SDL_SCANCODE_PAUSE)));
}

TEST(WindowKeys, OrdinaryKeysPressRepeatAndRelease) {
    KeyRouter router;
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE)).bytes), std::vector<uint8_t>{0x39});
    // Unlike a host key, a held ordinary key sends its press code again at each repeat, with no
    // release between.
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, KMOD_NONE, true)).bytes),
              std::vector<uint8_t>{0x39});
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE)).bytes), std::vector<uint8_t>{0xB9});
    // Modifiers alone, and Ctrl with other keys, are the PC's.
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT)).bytes),
              std::vector<uint8_t>{0x38});
    // Ctrl adds nothing to the bytes of C: a modifier reaches the PC through its own key events,
    // so C sends plain 2Eh.
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL)).bytes),
              std::vector<uint8_t>{0x2E});
}

}  // namespace
