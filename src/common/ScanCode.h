#pragma once
#include <cstdint>

// A byte from the keyboard controller's data port: set-1 scan codes, make codes
// below 80h, a key's break code being its make code plus 80h.
using ScanCode = uint8_t;

constexpr ScanCode kEscMake = 0x01;
constexpr ScanCode kSpaceMake = 0x39;
constexpr ScanCode kBreakBit = 0x80;
// The prefix of the keys that the 101-key keyboard added (the arrows, right Ctrl, ...).
constexpr ScanCode kExtended = 0xE0;
