#pragma once
#include <cstdint>

// What the page (PageImports.js) does for the intro, called from C++.
extern "C" {
// True if the next tick is due: the intro may go on without giving the page control.
bool page_tick_due(double rate);
// Hands control to the page until the next tick is due (it returns through asyncify).
void page_sleep();
// Shows the picture as it stands at this read: RGBA, row by row, `changed` if it
// differs from the one shown before.
void page_show(const uint8_t* rgba, uint32_t width, uint32_t height, double reads, bool changed);
// One box of the picture (in source pixels, right and bottom excluded) that changed
// since the last page_show, told just before it; none told means all of it.
void page_changed(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
// A key's byte came to the port at this read (the page keeps them as a script).
void page_key(double reads, uint8_t byte);
}
