/*
 * Checks how the emulated VGA's memory and registers become a picture, and how a maker reports
 * what changed from one picture to the next. The first tests write cells, planes or DAC values
 * into a Vga and compare single pixels of renderDisplay with known colours. The later ones keep
 * one FrameMaker across many changes and hold its frames, damage boxes, palette flag and serials
 * against frames made from scratch or copied earlier. The last two ask what changed since an older
 * frame, through the maker and through the DamageLog itself, up to the point where the log has let
 * that frame go.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/emulated/DamageLog.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/Vga.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// These are the 8-bit colours after widening, not the six-bit DAC values: 63 becomes 255, 42
// becomes 170 and 21 becomes 85.
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kYellow = {255, 255, 85};  // DAC (63, 63, 21)
constexpr Rgb kBrown = {170, 85, 0};     // DAC (42, 21, 0)
constexpr Rgb kRed = {170, 0, 0};        // colour 4
constexpr Rgb kLightGrey = {170, 170, 170};

// Reads three bytes a pixel, row after row without padding. The coordinates are not checked, so
// callers assert the image's size first where it matters.
Rgb pixel(const RgbImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.pixels[3 * (y * image.width + x)];
    return {p[0], p[1], p[2]};
}

// Scan line `line` of text cell (row, column), '#' where it shows `ink`.
std::string cellLine(const RgbImage& image, uint32_t row, uint32_t column, uint32_t line, Rgb ink) {
    std::string out;
    // A text cell is 9 pixels wide and 16 high. A dot means any colour other than the ink, not
    // necessarily the cell's background.
    for (uint32_t x = 0; x < 9; ++x) out += pixel(image, 9 * column + x, 16 * row + line) == ink ? '#' : '.';
    return out;
}

// A row of text is 80 cells of two bytes, the character at the even address and its attribute
// after it: row 3, column 7 starts at 160 · 3 + 2 · 7 = 494.
void putCell(Vga& vga, uint32_t row, uint32_t column, uint8_t code, uint8_t attribute) {
    vga.text[160 * row + 2 * column] = code;
    vga.text[160 * row + 2 * column + 1] = attribute;
}

TEST(FrameMaker, TextCellsShowTheFontWithTheNinthColumnForLineDrawingOnly) {
    struct Case {
        uint8_t code;
        uint32_t line;
        const char* expected;
    };
    // The ninth column repeats the eighth for codes C0h to DFh and is background elsewhere. The
    // pairs on both sides of that range tell the two rules apart: DBh fills nine columns, while
    // B2h, whose eighth column is also set, leaves the ninth empty.
    const Case cases[] = {
        {'A', 2, "...#....."},  {'A', 7, "#######.."},   {'A', 12, "........."},
        {0xC4, 7, "#########"}, {0xC4, 8, "........."},   // ─ joins the next cell
        {0xDA, 7, "...######"}, {0xDA, 15, "...##...."},  // ┌
        {0xB3, 0, "...##...."}, {0xB3, 15, "...##...."},  // │, outside C0h-DFh
        {0xDB, 0, "#########"}, {0xB2, 0, "##.###.#."},   // █ inside the range, ▓ outside
    };
    Vga vga;
    for (const Case& c : cases) {
        putCell(vga, 3, 7, c.code, 0x0F);
        const RgbImage image = renderDisplay(vga, 8);  // cursor off
        ASSERT_EQ(image.width, 720u);
        ASSERT_EQ(image.height, 400u);
        EXPECT_EQ(cellLine(image, 3, 7, c.line, kWhite), c.expected) << "code " << int(c.code) << " line " << c.line;
    }
}

TEST(FrameMaker, BlinkingCharactersAndTheCursorFollowTheirPhases) {
    Vga vga;
    // CEh is 1100 1110 in binary: bit 7 blinks, bits 4 to 6 give background 4, and the low four
    // bits give foreground 14.
    putCell(vga, 2, 10, 0xDB, 0xCE);  // █, blinking yellow on red: the background is colour 4, not 12
    // The cursor is drawn in the foreground of the cell it stands on, so a space with attribute
    // 06h gives a brown cursor and nothing else in that colour.
    putCell(vga, 5, 20, ' ', 0x06);
    vga.cursorRow = 5;
    vga.cursorColumn = 20;
    struct Case {
        uint64_t frame;
        bool characterShown;
        bool cursorShown;
    };
    // The cursor shows while ⌊frame / 8⌋ is even, a blinking character while ⌊frame / 16⌋ is even.
    // Frame 1000 gives 125 and 62, so the character shows and the cursor does not.
    const Case cases[] = {
        {0, true, true},   {7, true, true},    {8, true, false}, {15, true, false},
        {16, false, true}, {31, false, false}, {32, true, true}, {1000, true, false},
    };
    for (const Case& c : cases) {
        const RgbImage image = renderDisplay(vga, c.frame);
        EXPECT_EQ(pixel(image, 9 * 10 + 4, 16 * 2 + 8), c.characterShown ? kYellow : kRed) << "frame " << c.frame;
        const std::string cursor = c.cursorShown ? "#########" : ".........";
        EXPECT_EQ(cellLine(image, 5, 20, 12, kBrown), ".........") << "frame " << c.frame;
        EXPECT_EQ(cellLine(image, 5, 20, 13, kBrown), cursor) << "frame " << c.frame;
        EXPECT_EQ(cellLine(image, 5, 20, 14, kBrown), cursor) << "frame " << c.frame;
        EXPECT_EQ(cellLine(image, 5, 20, 15, kBrown), ".........") << "frame " << c.frame;
        EXPECT_EQ(cellLine(image, 5, 21, 13, kBrown), ".........") << "frame " << c.frame;
    }
}

TEST(FrameMaker, Mode12CombinesThePlanesThroughTheAttributeRegisters) {
    Vga vga;
    vga.setMode(0x12);
    vga.mapMask = 0x0E;  // planes 1-3: colour 14 where a bit is set
    // This is the last visible byte, 38,399, which holds pixels 632 to 639 of row 479. A0h sets
    // bits 7 and 5, hence pixels 632 and 634.
    vga.planarWindow().store8(80 * 479 + 79, 0xA0);
    vga.mapMask = 0x01;
    vga.planarWindow().store8(80 * 10, 0x40);  // colour 1 at (1, 10)
    const RgbImage image = renderDisplay(vga, 0);
    ASSERT_EQ(image.width, 640u);
    ASSERT_EQ(image.height, 480u);
    EXPECT_EQ(pixel(image, 632, 479), kYellow);  // bit 7 is the leftmost pixel
    EXPECT_EQ(pixel(image, 633, 479), kBlack);
    EXPECT_EQ(pixel(image, 634, 479), kYellow);
    EXPECT_EQ(pixel(image, 635, 479), kBlack);
    EXPECT_EQ(pixel(image, 1, 10), (Rgb{0, 0, 170}));
    EXPECT_EQ(pixel(image, 0, 10), kBlack);
}

TEST(FrameMaker, Mode13WidensTheDacsSixBitValues) {
    Vga vga;
    vga.setMode(0x13);
    // The expected bytes equal 4v + ⌊v / 16⌋: 32 gives 128 + 2 = 130 and 62 gives 248 + 3 = 251. A
    // plain shift by two would leave full white at 252.
    const uint8_t colours[] = {63, 21, 0, 1, 32, 62};
    vga.setColourRegisters(200, 2, colours);
    vga.linear[0] = 200;
    vga.linear[320 * 199 + 319] = 201;
    const RgbImage image = renderDisplay(vga, 0);
    ASSERT_EQ(image.width, 320u);
    ASSERT_EQ(image.height, 200u);
    EXPECT_EQ(pixel(image, 0, 0), (Rgb{255, 85, 0}));
    EXPECT_EQ(pixel(image, 319, 199), (Rgb{4, 130, 251}));
}

TEST(FrameMaker, EveryModeSetShowsBlack) {
    Vga vga;
    for (uint8_t mode : {0x13, 0x12, 0x03}) {
        // Every DAC register is made a dark grey and every attribute register points at one of
        // them, so a mode set that left either table as it was would show in the picture.
        vga.dac.fill(9);
        vga.attributeRegisters.fill(5);
        vga.setMode(mode);
        const RgbImage image = renderDisplay(vga, 8);  // cursor off
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            ASSERT_EQ(image.pixels[i], 0) << "mode " << int(mode) << " byte " << i;
        }
    }
}

struct ChangeCase {
    const char* what;
    uint8_t mode;
    void (*change)(Vga&);
};

// A frame can differ in two ways, in its pixels (damage) or in the colours they stand for
// (palette), and either one changes what is seen.
bool changed(const DisplayFrame& frame) { return !frame.damage.empty() || frame.paletteChanged; }

// Each change of what the picture is made of is seen, and changes the picture;
// with none, later frames look the same and are said to.
TEST(FrameMaker, SaysWhenThePictureChangedAndOnlyThen) {
    // The changes in memory sit at the far end of what is displayed, the last cell, pixel or plane
    // byte, so a comparison that stops short misses them. The cursor cases count on frames 0 to 2,
    // where the cursor is in its shown phase.
    const ChangeCase cases[] = {
        {"a character", 0x03, [](Vga& v) { putCell(v, 24, 79, 'x', 0x07); }},
        {"an attribute", 0x03, [](Vga& v) { putCell(v, 0, 0, ' ', 0x17); }},
        {"the cursor", 0x03, [](Vga& v) { v.cursorRow = 3; }},
        {"the cursor's lines", 0x03, [](Vga& v) { v.cursorStartLine = 2; }},
        {"an attribute register", 0x03, [](Vga& v) { v.attributeRegisters[0] = 9; }},
        {"a DAC register", 0x13, [](Vga& v) { v.dac[0] = 33; }},
        {"the mode-13h frame", 0x13, [](Vga& v) { v.linear[319 + 199 * 320] = 5; }},
        {"plane 3", 0x12, [](Vga& v) { v.planes[3 * Vga::kPlaneBytes + 80 * 480 - 1] = 1; }},
        {"the mode", 0x03, [](Vga& v) { v.setMode(0x13); }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        Vga vga;
        vga.setMode(c.mode);
        FrameMaker maker;
        // A new maker has no earlier frame to compare with, so its first frame counts as changed.
        EXPECT_TRUE(changed(maker.make(vga, 0)));
        RgbImage before = renderDisplay(vga, 0);
        EXPECT_FALSE(changed(maker.make(vga, 1)));
        c.change(vga);
        EXPECT_TRUE(changed(maker.make(vga, 1)));
        EXPECT_NE(renderDisplay(vga, 1).pixels, before.pixels);
        // A change is reported once: the make that saw it takes the new state as its base, and the
        // next one is quiet again.
        EXPECT_FALSE(changed(maker.make(vga, 2)));
    }
}

TEST(FrameMaker, SeesTheBlinkPhasesOnlyWhenSomethingBlinks) {
    Vga vga;
    vga.cursorStartLine = 0x20;  // no cursor
    FrameMaker maker;
    maker.make(vga, 0);
    // Frames 1 to 39 cross the cursor's phase changes at 8, 16, 24 and 32 and the blink's at 16
    // and 32. With nothing that blinks, none of them may count as a change.
    for (uint64_t frame = 1; frame < 40; ++frame) {
        ASSERT_FALSE(changed(maker.make(vga, frame))) << frame;
        ASSERT_EQ(renderDisplay(vga, frame).pixels, renderDisplay(vga, 0).pixels);
    }
    // Attribute 87h is light grey on black with the blink bit set.
    putCell(vga, 5, 5, 'A', 0x87);
    vga.cursorStartLine = 13;
    EXPECT_TRUE(changed(maker.make(vga, 0)));
    int changes = 0;
    for (uint64_t frame = 1; frame <= 32; ++frame) {
        bool now = changed(maker.make(vga, frame));
        changes += now;
        if (!now) {
            // A frame reported as unchanged must look like the one before it; otherwise a host
            // that skips it would leave a stale picture.
            ASSERT_EQ(renderDisplay(vga, frame).pixels, renderDisplay(vga, frame - 1).pixels) << frame;
        }
    }
    EXPECT_EQ(changes, 4);  // the cursor at 8, 16, 24 and 32, the blink with it at 16 and 32
}

// The damage of a frame against the pixels that differ from the frame before:
// every pixel that differs lies in a box, every box holds one on each of its
// edges (text: in one of its cells), and the boxes come in order, none overlapping.
void expectDamageIsWhatChanged(const DisplayFrame& before, const DisplayFrame& now) {
    std::vector<uint8_t> covered(now.pixels.size(), 0);
    for (size_t i = 0; i < now.damage.size(); ++i) {
        const DamageBox& box = now.damage[i];
        ASSERT_LT(box.left, box.right);
        ASSERT_LT(box.top, box.bottom);
        ASSERT_LE(box.right, now.width);
        ASSERT_LE(box.bottom, now.height);
        if (i > 0) {
            const DamageBox& last = now.damage[i - 1];
            // Boxes are ordered by top, then by left, with no two sharing a corner.
            ASSERT_TRUE(last.top < box.top || (last.top == box.top && last.left < box.left)) << "box " << i;
        }
        bool any = false, left = false, right = false, top = false, bottom = false;
        for (uint32_t y = box.top; y < box.bottom; ++y) {
            for (uint32_t x = box.left; x < box.right; ++x) {
                size_t p = size_t{y} * now.width + x;
                // The increment marks the pixel as covered in the same step that proves no earlier
                // box held it.
                ASSERT_EQ(covered[p]++, 0) << "boxes overlap at " << x << "," << y;
                bool differs = before.pixels[p] != now.pixels[p];
                any = any || differs;
                left = left || (differs && x == box.left);
                right = right || (differs && x == box.right - 1);
                top = top || (differs && y == box.top);
                bottom = bottom || (differs && y == box.bottom - 1);
            }
        }
        // Text is redrawn a cell at a time, so its boxes need only hold a change.
        bool cells = now.width == 720;
        // A change on each of the four edges means that no edge could move inwards, so the box is
        // as tight as it can be. A box without any change fails in both forms.
        EXPECT_TRUE(cells ? any : left && right && top && bottom) << "box " << i;
    }
    for (size_t p = 0; p < now.pixels.size(); ++p) {
        if (before.pixels[p] != now.pixels[p]) {
            ASSERT_TRUE(covered[p]) << "pixel " << p % now.width << "," << p / now.width << " not in the damage";
        }
    }
}

// A host's maker draws only what looks different; after any change its frame must
// still be the one made from scratch, and its damage what differs from the last.
TEST(FrameMaker, MakesWhatAFreshMakerMakesAfterEveryChangeAndSaysWhere) {
    struct Step {
        const char* what;
        uint64_t frame;
        void (*change)(Vga&);
    };
    // The steps build on one another, on one Vga and one maker, so their order matters: the first
    // cell's attribute 1Eh has background 1, which makes the later change of attribute register 1
    // visible, and that register then points at DAC register 3Fh, which the next step alters.
    // Writing v.mode directly, unlike setMode, changes the mode while leaving memory and registers
    // alone.
    const Step steps[] = {
        {"a text screen", 0, [](Vga& v) { putCell(v, 0, 0, 'A', 0x1E); }},
        {"the cursor off", 8, [](Vga&) {}},
        {"a character", 8, [](Vga& v) { putCell(v, 24, 79, 0xC4, 0x07); }},
        {"two characters side by side, one far off", 8,
         [](Vga& v) {
             putCell(v, 7, 10, 'x', 0x07);
             putCell(v, 7, 11, 'y', 0x07);
             putCell(v, 7, 70, 'z', 0x07);
         }},
        {"a space's foreground, which shows nowhere", 8, [](Vga& v) { putCell(v, 9, 9, ' ', 0x0E); }},
        {"the cursor on, moved", 16, [](Vga& v) { v.cursorRow = 3; }},
        {"a blinking character hidden", 16, [](Vga& v) { putCell(v, 1, 1, 'B', 0x8F); }},
        {"it shown again", 32, [](Vga&) {}},
        {"an attribute register", 32, [](Vga& v) { v.attributeRegisters[1] = 0x3F; }},
        {"a DAC register", 32, [](Vga& v) { v.dac[3 * 0x3F] = 10; }},
        {"mode 13h", 33, [](Vga& v) { v.setMode(0x13); }},
        {"a pixel, the last of its row", 33, [](Vga& v) { v.linear[320 * 100 + 319] = 40; }},
        {"pixels a block apart, then two blocks", 33,
         [](Vga& v) {
             // How these four pixels are split into boxes is left open. One box from 3 to 47 would
             // pass, as would several, provided each begins and ends on a changed pixel.
             for (uint32_t x : {3u, 20u, 45u, 46u}) v.linear[320 * 7 + x] = 9;
         }},
        {"a colour of mode 13h", 33, [](Vga& v) { v.dac[3 * 40 + 1] = 63; }},
        {"mode 12h", 34, [](Vga& v) { v.setMode(0x12); }},
        {"a byte of plane 2", 34, [](Vga& v) { v.planes[2 * Vga::kPlaneBytes + 80 * 479 + 79] = 0x81; }},
        {"one bit of plane 0, in two rows", 34,
         [](Vga& v) {
             // Bit 4 of byte 5 is pixel 8 · 5 + 3 = 43, so the two changes lie one above the other
             // in rows 3 and 4.
             v.planes[80 * 3 + 5] = 0x10;
             v.planes[80 * 4 + 5] = 0x10;
         }},
        {"a colour of mode 12h", 34, [](Vga& v) { v.attributeRegisters[4] = 0x3E; }},
        {"mode 13h again, its memory as it was", 34, [](Vga& v) { v.mode = 0x13; }},
        {"text again", 34,
         [](Vga& v) {
             v.setMode(0x03);
             putCell(v, 2, 2, 'C', 0x4A);
         }},
    };
    Vga vga;
    FrameMaker maker;
    DisplayFrame before;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(vga);
        const DisplayFrame& frame = maker.make(vga, step.frame);
        // The reference frame comes from the same Vga and frame number but without history, so
        // whatever the maker wrongly kept from an earlier step shows up as a difference.
        DisplayFrame fresh = makeFrame(vga, step.frame);
        EXPECT_EQ(frame.pixels, fresh.pixels);
        EXPECT_EQ(frame.palette, fresh.palette);
        EXPECT_EQ(frame.colours, fresh.colours);
        // In the first round there is no earlier palette, and the frame must say it changed. After
        // that the flag must match a real difference, so neither a missed nor a needless report
        // passes.
        EXPECT_EQ(frame.paletteChanged, before.serial == 0 || frame.palette != before.palette);
        // A mode change here also changes the picture's size, so old and new pixels do not
        // correspond and the damage must be one box over the whole picture.
        if (before.width == frame.width && before.height == frame.height) {
            expectDamageIsWhatChanged(before, frame);
        } else {
            EXPECT_EQ(frame.damage, (std::vector<DamageBox>{{0, 0, frame.width, frame.height}}));
        }
        // The serial counts frames made, not changes: it rises even for the step that alters a
        // space's invisible foreground.
        EXPECT_EQ(frame.serial, before.serial + 1);
        // A full copy, because the next round compares against these pixels after the maker has
        // gone on to another frame.
        before = frame;
    }
}

TEST(FrameMaker, MakesAFrameOnceARead) {
    Vga vga;
    FrameMaker maker;
    EXPECT_FALSE(maker.madeAt(1));
    uint64_t serial = maker.at(vga, 1).serial;
    // The cell changes after read 1 was made, so asking for read 1 again must give the old frame;
    // read 2 is the first to pick it up, with the one cell of 9 × 16 pixels as its damage.
    putCell(vga, 0, 0, 'Q', 0x07);
    EXPECT_TRUE(maker.madeAt(1));
    EXPECT_EQ(maker.at(vga, 1).serial, serial);  // the frame of read 1 as it was made
    EXPECT_EQ(maker.at(vga, 2).serial, serial + 1);
    EXPECT_EQ(maker.frame().damage, (std::vector<DamageBox>{{0, 0, 9, 16}}));
}

TEST(VgaDefaultColours, SixteenColourModesUseTheEgaMapping) {
    // The 16 colours go through the attribute registers to DAC registers that are not numbered 0
    // to 15: colour 6 uses 14h, which holds brown, and colours 8 to 15 use 38h to 3Fh.
    const uint8_t egaRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                      0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};
    const Rgb expected[16] = {kBlack,        {0, 0, 170},    {0, 170, 0},  {0, 170, 170}, kRed,          {170, 0, 170},
                              kBrown,        kLightGrey,     {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255},
                              {255, 85, 85}, {255, 85, 255}, kYellow,      kWhite};
    Vga vga;
    // Text mode comes last because the picture below is drawn from text cells.
    for (uint8_t mode : {0x12, 0x03}) {
        vga.setMode(mode);
        for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(vga.attributeRegisters[i], egaRegisters[i]) << "mode " << int(mode);
    }
    // Code DBh fills its cell with the foreground, so the cell in column n shows colour n from its
    // first pixel on.
    for (uint8_t colour = 0; colour < 16; ++colour) putCell(vga, 0, colour, 0xDB, colour);
    const RgbImage image = renderDisplay(vga, 8);
    for (uint32_t colour = 0; colour < 16; ++colour) EXPECT_EQ(pixel(image, 9 * colour, 0), expected[colour]) << colour;
}

TEST(VgaDefaultColours, Mode13LoadsTheStandardTable) {
    Vga vga;
    vga.setMode(0x13);
    struct Case {
        uint32_t reg;
        uint8_t r, g, b;
    };
    // Values are six-bit DAC levels. The rows sample the 16 base colours, the greys from 16 to 31,
    // the colour circles from 32 on with their paler (56, 80) and darker (104, 176) repeats, and
    // the black tail from 248.
    const Case cases[] = {
        {0, 0, 0, 0},      {6, 42, 21, 0},  {14, 63, 63, 21}, {16, 0, 0, 0},    {23, 24, 24, 24}, {31, 63, 63, 63},
        {32, 0, 0, 63},    {35, 47, 0, 63}, {36, 63, 0, 63},  {40, 63, 0, 0},   {44, 63, 63, 0},  {48, 0, 63, 0},
        {52, 0, 63, 63},   {55, 0, 16, 63}, {56, 31, 31, 63}, {80, 45, 45, 63}, {104, 0, 0, 28},  {176, 0, 0, 16},
        {247, 11, 12, 16}, {248, 0, 0, 0},  {255, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vga.dac[3 * c.reg], c.r) << "register " << c.reg;
        EXPECT_EQ(vga.dac[3 * c.reg + 1], c.g) << "register " << c.reg;
        EXPECT_EQ(vga.dac[3 * c.reg + 2], c.b) << "register " << c.reg;
    }
}

}  // namespace

// Whoever drew an earlier frame asks what changed since: every pixel that differs
// from the frame it drew lies in a box, a colour changed since is said, and all
// of it is asked for where the log cannot tell (a new size, frames it no longer
// keeps, none drawn).
TEST(FrameMaker, SaysWhatChangedSinceAnyFrameItKeeps) {
    // Looks one way only: each changed pixel must lie in a box, but a box may hold unchanged
    // pixels. The tightness of boxes is tested elsewhere.
    auto covers = [](const Damage& since, const DisplayFrame& drawn, const DisplayFrame& now) {
        for (size_t p = 0; p < now.pixels.size(); ++p) {
            if (drawn.pixels[p] == now.pixels[p]) continue;
            uint32_t x = p % now.width, y = p / now.width;
            bool inBox = false;
            for (const DamageBox& b : since.boxes)
                inBox = inBox || (x >= b.left && x < b.right && y >= b.top && y < b.bottom);
            if (!inBox) return false;
        }
        return true;
    };
    Vga vga;
    vga.setMode(0x13);
    FrameMaker maker;
    std::vector<DisplayFrame> made{maker.make(vga, 0)};
    for (uint32_t i = 1; i < 6; ++i) {
        // One new pixel a frame, at (7i, 20i), from (7, 20) to (35, 100). They lie far apart, so
        // the boxes of different frames stay separate and can be counted below.
        vga.linear[320 * (20 * i) + 7 * i] = static_cast<uint8_t>(i);
        if (i == 3) vga.dac[3 * 200] = 30;  // a colour no pixel shows
        made.push_back(maker.make(vga, 0));
    }
    const DisplayFrame& now = made.back();
    EXPECT_TRUE(now.changedSince(now.serial).empty());
    EXPECT_TRUE(now.changedSince(0).all);
    for (const DisplayFrame& drawn : made) {
        SCOPED_TRACE(drawn.serial);
        Damage since = now.changedSince(drawn.serial);
        EXPECT_FALSE(since.all);
        // The colour changed in made[3]. Whoever drew an earlier frame must hear of it; whoever
        // drew made[3] or later already has it.
        EXPECT_EQ(since.paletteChanged, drawn.serial < made[3].serial);
        EXPECT_TRUE(covers(since, drawn, now));
        EXPECT_EQ(since.boxes.size(), now.serial - drawn.serial);  // a pixel a frame
    }
    // A new size, then a frame: what came before it is all.
    vga.setMode(0x12);
    maker.make(vga, 0);
    vga.planes[0] = 0x80;
    const DisplayFrame& after = maker.make(vga, 0);
    // The picture's size changed between the two frames, so boxes cannot describe the difference.
    // The step from the frame just before stays within one size and is answered with boxes.
    EXPECT_TRUE(after.changedSince(now.serial).all);
    EXPECT_FALSE(after.changedSince(after.serial - 1).all);
    // More boxes than the log keeps: the frames they came before are gone from it.
    uint64_t drawn = after.serial;
    for (uint32_t row = 0; row < 480; ++row) {
        // The XOR flips the pixel at 8 · byte + 7 whatever the byte held, so each of the 20 places
        // differs. Over 480 frames that makes 9,600 boxes.
        for (uint32_t byte = 0; byte < 80; byte += 4) vga.planes[80 * row + byte] ^= 0x01;  // 20 boxes
        maker.make(vga, 0);
    }
    EXPECT_TRUE(maker.frame().changedSince(drawn).all);
    // Dropping old frames must not cost the newest one: the step from the frame just before can
    // still be told.
    EXPECT_FALSE(maker.frame().changedSince(maker.frame().serial - 1).all);
}

// Far past its frame count, after it has let thousands of frames go: the log still
// joins exactly the boxes of the frames it keeps, and no further back.
TEST(DamageLog, KeepsItsLastFramesThroughThousandsGone) {
    DamageLog log;
    const uint64_t last = 3 * DamageLog::kMostFrames + 7;
    for (uint64_t serial = 1; serial <= last; ++serial) {
        // The box's top is the frame's own serial, so the joined list shows which frames it came
        // from and in what order.
        std::vector<DamageBox> damage{{0, static_cast<uint32_t>(serial), 1, static_cast<uint32_t>(serial) + 1}};
        log.keep(serial, 640, 480, false, damage);
    }
    Damage since;
    const uint64_t drawn = last - DamageLog::kMostFrames + 1;  // the oldest frame kept
    ASSERT_TRUE(log.addSince(drawn, last, 640, 480, since));
    // The boxes wanted are those of the frames after `drawn`, whose own box was already on screen.
    // That makes kMostFrames − 1 boxes, the first with top drawn + 1.
    ASSERT_EQ(since.joined.size(), last - drawn);
    for (size_t i = 0; i < since.joined.size(); ++i) EXPECT_EQ(since.joined[i].top, drawn + 1 + i);
    Damage gone;
    // The frame asked from must itself still be in the log, so one serial earlier is refused.
    EXPECT_FALSE(log.addSince(drawn - 1, last, 640, 480, gone));
}
