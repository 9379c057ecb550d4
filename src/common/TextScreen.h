#pragma once
#include <cstdint>

#include "common/FarMemory.h"

// One cell of the 80×25 colour text screen: the character (code page 437), then the
// attribute (low 4 bits foreground, high 4 bits background).
struct TextCell {
    uint8_t character;
    uint8_t attribute;
};

// The 2,000 cells of the text screen, row by row, 160 bytes to a row.
class TextScreen {
public:
    static constexpr uint16_t kColumns = 80;
    static constexpr uint16_t kRows = 25;
    static constexpr uint16_t kCells = kColumns * kRows;

    explicit TextScreen(FarMemory memory) : memory_(memory) {}

    // Cells are numbered 80·row + column.
    void setCell(uint16_t cell, TextCell value) const {
        memory_.store16(static_cast<uint16_t>(2 * cell),
                        static_cast<uint16_t>(value.character | (value.attribute << 8)));
    }

    TextCell cell(uint16_t cell) const {
        uint16_t word = memory_.load16(static_cast<uint16_t>(2 * cell));
        return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)};
    }

private:
    FarMemory memory_;
};
