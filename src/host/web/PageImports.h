#pragma once
#include <cstdint>

#include "platform/emulated/DamageLog.h"

// The page reads each box as four 32-bit words.
static_assert(sizeof(DamageBox) == 16);

// What the page (PageImports.js) does for the intro, called from C++.
extern "C" {
// True if the next tick is due: the intro may go on without giving the page control.
bool page_tick_due(double rate);
// Hands control to the page until the next tick is due (it returns through asyncify).
void page_sleep();
// Shows the picture as it stands at this read: RGBA, row by row, `changed` if it
// differs from the one shown before, in `count` boxes (in source pixels, right and
// bottom excluded), or in all of it if there are none.
void page_show(const uint8_t* rgba, uint32_t width, uint32_t height, double reads, bool changed, const DamageBox* boxes,
               uint32_t count);
// A key's byte came to the port at this read (the page keeps them as a script).
void page_key(double reads, uint8_t byte);
}
