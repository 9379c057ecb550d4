/*
 * Writes a fixed message into text memory as pairs of character and attribute, then places the
 * cursor.
 */
#include "host/uefi/EndLine.h"

#include "platform/emulated/Vga.h"

const char kEndLine[] = "The intro has ended. Press a key to run it again, or ESC for the firmware.";

// The size includes the terminating zero, hence 81.
static_assert(sizeof kEndLine <= 81, "one row of 80 columns");

void showEndLine(Vga& vga) {
    for (int i = 0; kEndLine[i] != 0; ++i) {
        vga.text[2 * i] = static_cast<uint8_t>(kEndLine[i]);
        vga.text[2 * i + 1] = 0x07;
    }
    vga.cursorRow = 1;
    vga.cursorColumn = 0;
}
