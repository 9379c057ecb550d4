/*
 * Paints title streams into an 80 by 25 text page held in ordinary memory and reads the cells
 * back. Each test makes its own page, hands it to paintTitle with a stream, then checks characters
 * and attributes. Two tests use the stored title, for its wording and its layout; the last feeds
 * short handmade streams to pin down the format.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "title/PaintTitle.h"
#include "title/TitleRecords.h"

namespace {

struct Screen {
    // 80 × 25 cells of two bytes. The EEh fill makes a cell the painter never wrote differ from a
    // blank one. Must stay declared before screen, whose initialiser takes its data pointer.
    std::vector<uint8_t> bytes = std::vector<uint8_t>(4000, 0xEE);
    TextScreen screen{FarMemory(bytes.data())};

    std::string text(int row, int column, int length) const {
        std::string s;
        // Characters are the even bytes, attributes the odd ones. Nothing bounds the column, so a
        // long read continues in the next row.
        for (int i = 0; i < length; ++i) s += static_cast<char>(bytes[2 * (80 * row + column + i)]);
        return s;
    }
    uint8_t attribute(int row, int column) const { return bytes[2 * (80 * row + column) + 1]; }
};

TEST(PaintTitle, PaintsTheStoredTitle) {
    Screen s;
    paintTitle(s.screen, kTitleRecords);
    EXPECT_EQ(s.text(0, 15, 49), "A very little intro by KORMUND to the dUVarin #1!");
    EXPECT_EQ(s.attribute(0, 15), 7);
    EXPECT_EQ(s.attribute(0, 38), 15);  // KORMUND
    EXPECT_EQ(s.attribute(0, 46), 7);   // to the
    EXPECT_EQ(s.attribute(0, 53), 15);  // dUVarin #1!
    EXPECT_EQ(s.text(13, 31, 18), "Press ESC to quit.");
    EXPECT_EQ(s.text(20, 35, 9), "Have fun!");
    EXPECT_EQ(s.attribute(20, 35), 15);
    EXPECT_EQ(s.text(24, 28, 24), "Press SPACE to continue!");
    // The last character: 28 + 24 - 1 = 51.
    EXPECT_EQ(s.attribute(24, 51), 14);
    // Everything else is blank black on black.
    EXPECT_EQ(s.bytes[0], 0);
    EXPECT_EQ(s.bytes[1], 0);
    EXPECT_EQ(s.bytes[3999], 0);
}

// The fifteen lines, each centred on its own row: the painted cells of a row are
// one run of n, from column (80 - n) / 2.
TEST(PaintTitle, EveryLineStandsCentredOnItsRow) {
    Screen s;
    paintTitle(s.screen, kTitleRecords);
    std::vector<int> rows;
    for (int row = 0; row < 25; ++row) {
        int first = -1, last = -1, cells = 0;
        for (int column = 0; column < 80; ++column) {
            // Only a zero character counts as blank; the spaces between words are painted cells,
            // so they leave no gap.
            if (s.text(row, column, 1)[0] == 0) continue;
            if (first < 0) first = column;
            last = column;
            ++cells;
        }
        if (cells == 0) continue;
        rows.push_back(row);
        EXPECT_EQ(last - first + 1, cells) << "row " << row << " has gaps";
        // An odd remainder goes to the right: 49 cells start at 31 / 2 = 15 and leave 16 after
        // them.
        EXPECT_EQ(first, (80 - cells) / 2) << "row " << row;
    }
    EXPECT_EQ(rows, (std::vector<int>{0, 5, 6, 7, 8, 9, 11, 12, 13, 15, 16, 17, 18, 20, 24}));
}

TEST(PaintTitle, RecordRules) {
    struct Case {
        const char* what;
        std::vector<uint8_t> stream;
        // Counted as 80 × row + column: row 3, column 3 is 243.
        int cell;  // first cell to look at
        std::vector<TextCell> cells;
    };
    // A record is row, column, starting attribute, then text up to 00h. In the second case 'c'
    // lands on cell 240, row 3, column 0.
    const Case cases[] = {
        {"an empty record paints nothing", {3, 3, 7, 0x00, 3, 4, 7, 'x', 0x10}, 243, {{0, 0}, {'x', 7}}},
        {"text runs on into the next row", {2, 78, 7, 'a', 'b', 'c', 0x10}, 238, {{'a', 7}, {'b', 7}, {'c', 7}}},
        {"any starting attribute; 01h–0Fh switch", {0, 0, 0x8F, 'a', 0x0E, 'b', 0x10}, 0, {{'a', 0x8F}, {'b', 0x0E}}},
        {"10h ends the stream mid-record", {0, 0, 7, 'a', 0x10, 'b'}, 0, {{'a', 7}, {0, 0}}},
    };
    for (const Case& c : cases) {
        Screen s;
        paintTitle(s.screen, c.stream.data());
        for (size_t i = 0; i < c.cells.size(); ++i) {
            TextCell cell = s.screen.cell(static_cast<uint16_t>(c.cell + i));
            EXPECT_EQ(cell.character, c.cells[i].character) << c.what;
            EXPECT_EQ(cell.attribute, c.cells[i].attribute) << c.what;
        }
    }
}

}  // namespace
