#pragma once

struct Vga;

// After the intro has ended (in 80×25 text, the screen cleared): the bare PC's line
// on the first row, light grey on black, with the cursor below it.
void showEndLine(Vga& vga);

// The line, for tests.
extern const char kEndLine[];
