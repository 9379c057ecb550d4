/*
 * Sets up the starting screen and serves keyboard port reads, running the host's function, if one
 * is set, inside each.
 */
#include "platform/emulated/PcMachine.h"

PcMachine::PcMachine() {
    const char prompt[] = "C:\\>LITTLE";
    // Fills the character bytes alone; the attribute bytes between them are left as they were.
    for (uint32_t i = 0; prompt[i] != 0; ++i) vga.text[2 * i] = static_cast<uint8_t>(prompt[i]);
    vga.cursorRow = 1;
}

uint8_t PcMachine::readKeyboardPort() {
    ++keyboardReads;
    if (beforeKeyboardRead != nullptr) beforeKeyboardRead(readHost, *this);
    return keyboardPort;
}
