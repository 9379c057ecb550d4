#pragma once
#include <cstdint>

#include "common/TextScreen.h"

// Blanks all 2,000 cells (character 00h, attribute 00h), then paints the records of
// `stream` until its 10h. Text runs on into the next row; nothing checks the last
// cell, and the cursor is left alone.
void paintTitle(TextScreen screen, const uint8_t* stream);
