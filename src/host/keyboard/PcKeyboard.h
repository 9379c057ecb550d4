#pragma once
#include <array>
#include <cstdint>

// A key by its USB HID usage id on the keyboard page (07h): what SDL's scan codes
// are (SDL_SCANCODE_A is 4) and what the browser's KeyboardEvent.code names, A being
// 04h and Escape 29h.
using HidUsage = uint16_t;

// The bytes a PC keyboard sends for one key event, in PC scan-code set 1 (what port
// 60h shows): most keys send one byte; extended keys send E0h first; Print Screen
// sends two pairs and Pause six bytes on press and nothing on release.
struct ScanBytes {
    uint8_t size = 0;
    std::array<uint8_t, 6> bytes{};

    // What port 60h holds once they have all come, as the keyboard controller keeps
    // the last byte: that byte, or `port` unchanged if the key sends none.
    uint8_t lastOr(uint8_t port) const { return size == 0 ? port : bytes[size - 1]; }

    bool operator==(const ScanBytes&) const = default;
};

// A press (or a typematic repeat, which sends the same) and a release of a key.
// Keys that are not on a 104/105-key PC keyboard send nothing.
ScanBytes pressBytes(HidUsage key);
ScanBytes releaseBytes(HidUsage key);
