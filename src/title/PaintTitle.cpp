#include "title/PaintTitle.h"

#include "title/TitleRecords.h"

namespace {

// Paints one record; returns where the next record starts,
// or nullptr after the end of the stream.
const uint8_t* paintRecord(TextScreen screen, const uint8_t* record) {
    uint16_t cell = static_cast<uint16_t>(TextScreen::kColumns * record[0] + record[1]);
    uint8_t attribute = record[2];
    for (const uint8_t* text = record + 3;; ++text) {
        uint8_t byte = *text;
        if (byte == kRecordEnd) return text + 1;
        if (byte == kStreamEnd) return nullptr;
        if (byte <= kLastAttributeCode) {
            attribute = byte;
        } else {
            screen.setCell(cell++, {byte, attribute});
        }
    }
}

}  // namespace

void paintTitle(TextScreen screen, const uint8_t* stream) {
    for (uint16_t cell = 0; cell < TextScreen::kCells; ++cell) screen.setCell(cell, {0, 0});
    while (stream != nullptr) stream = paintRecord(screen, stream);
}
