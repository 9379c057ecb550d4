// The PC keyboard in set 1: the bytes each key sends, by its HID usage.
#include <gtest/gtest.h>

#include <vector>

#include "host/keyboard/PcKeyboard.h"

namespace {

std::vector<uint8_t> bytesOf(const ScanBytes& bytes) {
    std::vector<uint8_t> out(bytes.bytes.begin(), bytes.bytes.end());
    out.resize(bytes.size);
    return out;
}

struct KeyCase {
    const char* name;
    HidUsage key;
    std::vector<uint8_t> press;
    std::vector<uint8_t> release;
};

TEST(PcKeyboard, MapsKeysToSetOne) {
    const KeyCase cases[] = {
        {"Escape", 0x29, {0x01}, {0x81}},
        {"Space", 0x2C, {0x39}, {0xB9}},
        {"Enter", 0x28, {0x1C}, {0x9C}},
        {"A", 0x04, {0x1E}, {0x9E}},
        {"Z", 0x1D, {0x2C}, {0xAC}},
        {"0", 0x27, {0x0B}, {0x8B}},
        {"`", 0x35, {0x29}, {0xA9}},
        {"the non-US \\", 0x64, {0x56}, {0xD6}},
        {"F10", 0x43, {0x44}, {0xC4}},
        {"F11", 0x44, {0x57}, {0xD7}},
        {"F12", 0x45, {0x58}, {0xD8}},
        {"left Shift", 0xE1, {0x2A}, {0xAA}},
        {"right Shift", 0xE5, {0x36}, {0xB6}},
        {"keypad *", 0x55, {0x37}, {0xB7}},
        {"keypad 7", 0x5F, {0x47}, {0xC7}},
        {"keypad .", 0x63, {0x53}, {0xD3}},
        // Extended keys: E0h, then the code.
        {"right Ctrl", 0xE4, {0xE0, 0x1D}, {0xE0, 0x9D}},
        {"right Alt", 0xE6, {0xE0, 0x38}, {0xE0, 0xB8}},
        {"keypad Enter", 0x58, {0xE0, 0x1C}, {0xE0, 0x9C}},
        {"keypad /", 0x54, {0xE0, 0x35}, {0xE0, 0xB5}},
        {"Up", 0x52, {0xE0, 0x48}, {0xE0, 0xC8}},
        {"Home", 0x4A, {0xE0, 0x47}, {0xE0, 0xC7}},
        {"Delete", 0x4C, {0xE0, 0x53}, {0xE0, 0xD3}},
        {"left GUI", 0xE3, {0xE0, 0x5B}, {0xE0, 0xDB}},
        {"Application", 0x65, {0xE0, 0x5D}, {0xE0, 0xDD}},
        // Sequences of their own.
        {"Print Screen", 0x46, {0xE0, 0x2A, 0xE0, 0x37}, {0xE0, 0xB7, 0xE0, 0xAA}},
        {"Pause", 0x48, {0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5}, {}},
        // Not on a PC keyboard.
        {"F13", 0x68, {}, {}},
        {"a usage past the keyboard page's keys", 0x105, {}, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bytesOf(pressBytes(c.key)), c.press);
        EXPECT_EQ(bytesOf(releaseBytes(c.key)), c.release);
    }
}

TEST(PcKeyboard, EveryKeyOfAPcKeyboardHasItsOwnMakeCode) {
    // The 104 keys of a US keyboard and the 105th of an ISO one; the ISO key by Enter
    // (the non-US #, 32h) shares 2Bh with backslash, as on a real keyboard.
    constexpr HidUsage kNonUsHash = 0x32;
    constexpr HidUsage kPause = 0x48;
    std::vector<std::vector<uint8_t>> seen;
    for (unsigned usage = 0; usage <= 0xFFFF; ++usage) {
        auto key = static_cast<HidUsage>(usage);
        if (key == kNonUsHash) continue;
        std::vector<uint8_t> press = bytesOf(pressBytes(key));
        if (press.empty()) continue;
        for (const auto& other : seen) EXPECT_NE(press, other) << "usage " << usage;
        seen.push_back(press);
        if (key != kPause) {
            EXPECT_LT(press.back(), 0x80) << "usage " << usage;
        }
    }
    EXPECT_EQ(seen.size(), 105u);
}

}  // namespace
