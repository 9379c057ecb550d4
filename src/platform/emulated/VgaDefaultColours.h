#pragma once
#include <cstdint>

struct Vga;

// Loads the attribute registers and DAC that the BIOS loads on a mode set: the 16
// standard colours for text and mode 12h, the standard 256-colour table for 13h.
void loadDefaultColours(Vga& vga);
