#pragma once
#include <SDL_scancode.h>

#include <array>
#include <cstdint>

// The bytes a PC keyboard sends for one key event, in PC scan-code set 1 (what port
// 60h shows): most keys send one byte; extended keys send E0h first; Print Screen
// sends two pairs and Pause six bytes on press and nothing on release.
struct ScanBytes {
    uint8_t size = 0;
    std::array<uint8_t, 6> bytes{};

    bool operator==(const ScanBytes&) const = default;
};

// A press (or a typematic repeat, which sends the same) and a release of the key at
// this SDL scan code. Keys that are not on a 104/105-key PC keyboard send nothing.
ScanBytes pressBytes(SDL_Scancode key);
ScanBytes releaseBytes(SDL_Scancode key);
