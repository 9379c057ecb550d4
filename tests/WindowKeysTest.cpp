// The window's keyboard: SDL scan codes to set-1 bytes, and the host keys that
// never reach the port.
#include <gtest/gtest.h>

#include <vector>

#include "host/keyboard/PcKeyboard.h"
#include "host/window/KeyRouter.h"

namespace {

std::vector<uint8_t> bytesOf(const ScanBytes& bytes) {
    std::vector<uint8_t> out(bytes.bytes.begin(), bytes.bytes.end());
    out.resize(bytes.size);
    return out;
}

struct KeyCase {
    SDL_Scancode key;
    std::vector<uint8_t> press;
    std::vector<uint8_t> release;
};

TEST(WindowKeys, MapsKeysToSetOne) {
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, {0x01}, {0x81}},
        {SDL_SCANCODE_SPACE, {0x39}, {0xB9}},
        {SDL_SCANCODE_RETURN, {0x1C}, {0x9C}},
        {SDL_SCANCODE_A, {0x1E}, {0x9E}},
        {SDL_SCANCODE_Z, {0x2C}, {0xAC}},
        {SDL_SCANCODE_0, {0x0B}, {0x8B}},
        {SDL_SCANCODE_GRAVE, {0x29}, {0xA9}},
        {SDL_SCANCODE_NONUSBACKSLASH, {0x56}, {0xD6}},
        {SDL_SCANCODE_F10, {0x44}, {0xC4}},
        {SDL_SCANCODE_F11, {0x57}, {0xD7}},
        {SDL_SCANCODE_F12, {0x58}, {0xD8}},
        {SDL_SCANCODE_LSHIFT, {0x2A}, {0xAA}},
        {SDL_SCANCODE_RSHIFT, {0x36}, {0xB6}},
        {SDL_SCANCODE_KP_MULTIPLY, {0x37}, {0xB7}},
        {SDL_SCANCODE_KP_7, {0x47}, {0xC7}},
        {SDL_SCANCODE_KP_PERIOD, {0x53}, {0xD3}},
        // Extended keys: E0h, then the code.
        {SDL_SCANCODE_RCTRL, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {SDL_SCANCODE_RALT, {0xE0, 0x38}, {0xE0, 0xB8}},
        {SDL_SCANCODE_KP_ENTER, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {SDL_SCANCODE_KP_DIVIDE, {0xE0, 0x35}, {0xE0, 0xB5}},
        {SDL_SCANCODE_UP, {0xE0, 0x48}, {0xE0, 0xC8}},
        {SDL_SCANCODE_HOME, {0xE0, 0x47}, {0xE0, 0xC7}},
        {SDL_SCANCODE_DELETE, {0xE0, 0x53}, {0xE0, 0xD3}},
        {SDL_SCANCODE_LGUI, {0xE0, 0x5B}, {0xE0, 0xDB}},
        {SDL_SCANCODE_APPLICATION, {0xE0, 0x5D}, {0xE0, 0xDD}},
        // Sequences of their own.
        {SDL_SCANCODE_PRINTSCREEN, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {SDL_SCANCODE_PAUSE, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        // Not on a PC keyboard.
        {SDL_SCANCODE_F13, {}, {}},
        {SDL_SCANCODE_AUDIOPLAY, {}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(SDL_GetScancodeName(c.key));
        EXPECT_EQ(bytesOf(pressBytes(c.key)), c.press);
        EXPECT_EQ(bytesOf(releaseBytes(c.key)), c.release);
    }
}

TEST(WindowKeys, EveryKeyOfAPcKeyboardHasItsOwnMakeCode) {
    // The 104 keys of a US keyboard and the 105th of an ISO one; the ISO key by Enter
    // (NONUSHASH) shares 2Bh with backslash, as on a real keyboard.
    std::vector<std::vector<uint8_t>> seen;
    int mapped = 0;
    for (int key = 0; key < SDL_NUM_SCANCODES; ++key) {
        auto code = static_cast<SDL_Scancode>(key);
        if (code == SDL_SCANCODE_NONUSHASH) continue;
        std::vector<uint8_t> press = bytesOf(pressBytes(code));
        if (press.empty()) continue;
        ++mapped;
        for (const auto& other : seen) EXPECT_NE(press, other) << SDL_GetScancodeName(code);
        seen.push_back(press);
        if (code != SDL_SCANCODE_PAUSE) {
            EXPECT_LT(press.back(), 0x80) << SDL_GetScancodeName(code);
        }
    }
    EXPECT_EQ(mapped, 105);
}

SDL_KeyboardEvent keyEvent(Uint32 type, SDL_Scancode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
    SDL_KeyboardEvent event{};
    event.type = type;
    event.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.repeat = repeat ? 1 : 0;
    event.keysym.scancode = key;
    event.keysym.mod = modifiers;
    return event;
}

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
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, KMOD_NONE, true)).bytes),
              std::vector<uint8_t>{0x39});
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE)).bytes), std::vector<uint8_t>{0xB9});
    // Modifiers alone, and Ctrl with other keys, are the PC's.
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LALT, KMOD_LALT)).bytes),
              std::vector<uint8_t>{0x38});
    EXPECT_EQ(bytesOf(router.route(keyEvent(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_LCTRL)).bytes),
              std::vector<uint8_t>{0x2E});
}

}  // namespace
