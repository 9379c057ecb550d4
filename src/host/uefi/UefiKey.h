#pragma once
#include <cstdint>

#include "host/keyboard/PcKeyboard.h"

// A key press as UEFI's text input reports it: a scan code for the keys that type
// nothing (arrows, F1 to F12, ESC, ...; 0 for the others) or the character typed.
// UEFI knows no releases and no layout: a character stands for the key of a US
// keyboard that types it, with or without Shift.
struct UefiKeyPress {
    uint16_t scanCode = 0;
    char16_t character = 0;
};

// The key's HID usage, or 0 for a press that names no key of a PC keyboard.
HidUsage usageOf(UefiKeyPress press);

// UEFI's scan code of ESC.
constexpr uint16_t kUefiEscape = 0x17;
