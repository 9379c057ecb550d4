#pragma once
#include <cstdint>

#include "common/IndexedFrame.h"
#include "semifractal/InterlaceScript.h"
#include "semifractal/OrbitRow.h"
#include "semifractal/WaveTable.h"

// One frame of the first routine: the 80 × 66 pixels (dx + 4c, dy + 3r) of the
// offset, every orbit from `start`, the rows painted two by two by `paint` (the build's pick
// unless a benchmark or a test names another).
void drawSemiFractalFrame(IndexedFrame frame, const WaveTable& table, const InterlaceReader& offset, uint16_t start,
                          RowPainter paint = paintRows);
