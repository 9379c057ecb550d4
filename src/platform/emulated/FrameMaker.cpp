#include "platform/emulated/FrameMaker.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/emulated/Cp437Font.h"
#include "platform/emulated/Vga.h"

namespace {

using CellLook = FrameMaker::CellLook;

// A DAC value's 6 bits as 8, the way the monitor sees it: 63 becomes full brightness.
uint32_t widenDacValue(uint8_t v) { return static_cast<uint32_t>((v << 2) | (v >> 4)); }

uint32_t dacColour(const Vga& vga, uint32_t reg) {
    const uint8_t* v = &vga.dac[3 * (reg & 0xFF)];
    return widenDacValue(v[0]) << 16 | widenDacValue(v[1]) << 8 | widenDacValue(v[2]);
}

// Mode 13h: the 256 DAC registers. The 16-colour modes: attribute register → DAC
// register; the colour select register is left at 0 by the BIOS, so bits 6-7 of
// the DAC register number are 0.
uint32_t paletteOf(const Vga& vga, std::array<uint32_t, 256>& palette) {
    palette.fill(0);
    if (vga.mode == 0x13) {
        for (uint32_t i = 0; i < 256; ++i) palette[i] = dacColour(vga, i);
        return 256;
    }
    for (uint32_t i = 0; i < 16; ++i) palette[i] = dacColour(vga, vga.attributeRegisters[i] & 0x3F);
    return 16;
}

// Damage boxes of one row, block by block (FrameMaker::kDamageBlock pixels): a
// block that differs, or a run of them with gaps of at most one block, is one box,
// its ends cut to the pixels that differ.
class RowDamage {
public:
    RowDamage(std::vector<DamageBox>& damage, uint32_t y) : damage_(damage), y_(y) {}

    // Block `block` differs from the frame before in pixels [first, last] of it.
    void add(uint32_t block, uint32_t first, uint32_t last) {
        constexpr uint32_t kBlock = FrameMaker::kDamageBlock;
        if (open_ && block - lastBlock_ <= 2) {
            damage_.back().right = kBlock * block + last + 1;
        } else {
            damage_.push_back({kBlock * block + first, y_, kBlock * block + last + 1, y_ + 1});
            open_ = true;
        }
        lastBlock_ = block;
    }

private:
    std::vector<DamageBox>& damage_;
    uint32_t y_;
    bool open_ = false;
    uint32_t lastBlock_ = 0;
};

static_assert(FrameMaker::kDamageBlock == 8, "a block of mode 13h is compared as one 64-bit word");
static_assert(std::endian::native == std::endian::little, "the first pixel of a block is its word's low byte");

// Mode 13h's row y against the numbers shown: the damage, then the new numbers.
void takeRow(std::vector<DamageBox>& damage, uint8_t* shown, const uint8_t* now, uint32_t width, uint32_t y) {
    RowDamage row(damage, y);
    for (uint32_t block = 0; block < width / 8; ++block) {
        uint64_t before, after;
        std::memcpy(&before, shown + 8 * block, 8);
        std::memcpy(&after, now + 8 * block, 8);
        uint64_t differs = before ^ after;
        if (differs == 0) continue;
        row.add(block, std::countr_zero(differs) / 8, 7 - std::countl_zero(differs) / 8);
    }
    std::memcpy(shown, now, width);
}

// A plane's byte spread out to one nibble a pixel, the leftmost pixel (bit 7) in
// the lowest nibble: ORing four of them, shifted by the plane number, gives the
// 4-bit colours of 8 pixels at once.
constexpr std::array<uint32_t, 256> kNibbleSpread = [] {
    std::array<uint32_t, 256> spread{};
    for (uint32_t byte = 0; byte < 256; ++byte)
        for (uint32_t bit = 0; bit < 8; ++bit) spread[byte] |= (byte >> bit & 1u) << (4 * (7 - bit));
    return spread;
}();

// One 9×16 cell into a picture 720 wide; true if any of its pixels changed.
// `cursorLines` has bit y set where the cursor covers scan line y. Codes C0h-DFh,
// the line-drawing characters, repeat their 8th column in the 9th so that lines
// join across cells (the attribute controller's line-graphics mode, which the BIOS
// enables); the other codes leave the 9th column blank.
bool drawCell(uint8_t* picture, uint32_t row, uint32_t column, const CellLook& look) {
    const uint8_t* glyph = &kCp437Font[16u * look.code];
    const bool lineGraphics = look.code >= 0xC0 && look.code <= 0xDF;
    const uint8_t ink[2] = {look.background, look.foreground};
    bool changed = false;
    for (uint32_t y = 0; y < 16; ++y) {
        uint32_t bits = static_cast<uint32_t>(glyph[y]) << 1 | (lineGraphics ? glyph[y] & 1u : 0u);
        if (look.cursorLines >> y & 1) bits = 0x1FF;
        uint8_t line[9];
        for (uint32_t x = 0; x < 9; ++x) line[x] = ink[bits >> (8 - x) & 1];
        uint8_t* out = picture + (16 * row + y) * 720 + 9 * column;
        if (std::memcmp(out, line, 9) == 0) continue;
        std::memcpy(out, line, 9);
        changed = true;
    }
    return changed;
}

}  // namespace

// A new mode or size starts the picture afresh: all of it is damage.
bool FrameMaker::resize(uint8_t mode, uint32_t width, uint32_t height) {
    if (mode == mode_ && width == frame_.width && height == frame_.height && frame_.serial != 0) return false;
    mode_ = mode;
    frame_.width = width;
    frame_.height = height;
    frame_.pixels.assign(size_t{width} * height, 0);
    return true;
}

const DisplayFrame& FrameMaker::make(const Vga& vga, uint64_t refresh) {
    if (frame_.serial != 0) {
        frame_.log.keep(frame_.serial, frame_.width, frame_.height, frame_.paletteChanged, frame_.damage);
    }
    frame_.damage.clear();
    std::array<uint32_t, 256> palette;
    uint32_t colours = paletteOf(vga, palette);
    bool whole = false;
    if (vga.mode == 0x13) {
        whole = resize(vga.mode, 320, 200);
        makeMode13(vga, whole);
    } else if (vga.mode == 0x12) {
        whole = resize(vga.mode, 640, 480);
        makeMode12(vga, whole);
    } else {
        whole = resize(vga.mode, 720, 400);
        makeText(vga, refresh, whole);
    }
    if (whole) frame_.damage.assign(1, {0, 0, frame_.width, frame_.height});
    frame_.paletteChanged = whole || palette != frame_.palette;
    frame_.palette = palette;
    frame_.colours = colours;
    ++frame_.serial;
    return frame_;
}

const DisplayFrame& FrameMaker::at(const Vga& vga, uint64_t read) {
    if (madeAt(read)) return frame_;
    madeAt_ = read;
    return make(vga, read);
}

// 320 pixels a row, one byte each at A000:0000 on: the numbers are the bytes.
void FrameMaker::makeMode13(const Vga& vga, bool whole) {
    for (uint32_t y = 0; y < 200; ++y) {
        const uint8_t* row = &vga.linear[320 * y];
        uint8_t* shown = &frame_.pixels[320 * y];
        if (whole) {
            std::memcpy(shown, row, 320);
        } else if (std::memcmp(shown, row, 320) != 0) {
            takeRow(frame_.damage, shown, row, 320, y);
        }
    }
}

// Bit k of each plane's byte gives bit p of the pixel's colour, plane p at
// p × 64 KiB; 80 bytes a row, bit 7 the leftmost pixel. Only the 8 pixels of a byte
// that changed in one of the planes are decoded again; the bits that changed say
// which of them differ.
void FrameMaker::makeMode12(const Vga& vga, bool whole) {
    if (whole) planes_.assign(4 * 80 * 480, 0);
    for (uint32_t y = 0; y < 480; ++y) {
        const uint8_t* now[4];
        uint8_t* kept[4];
        bool changed = whole;
        for (uint32_t p = 0; p < 4; ++p) {
            now[p] = &vga.planes[p * Vga::kPlaneBytes + 80 * y];
            kept[p] = &planes_[(p * 480 + y) * 80];
            changed = changed || std::memcmp(kept[p], now[p], 80) != 0;
        }
        if (!changed) continue;
        RowDamage row(frame_.damage, y);
        uint8_t* shown = &frame_.pixels[640 * y];
        for (uint32_t group = 0; group < 80; ++group) {
            uint32_t differs = whole ? 0xFF : 0;
            for (uint32_t p = 0; p < 4; ++p) differs |= uint32_t{kept[p][group]} ^ now[p][group];
            if (differs == 0) continue;
            uint32_t nibbles = 0;
            for (uint32_t p = 0; p < 4; ++p) nibbles |= kNibbleSpread[now[p][group]] << p;
            for (uint32_t x = 0; x < 8; ++x, nibbles >>= 4) shown[8 * group + x] = static_cast<uint8_t>(nibbles & 15);
            // Bit 7 is the leftmost pixel.
            row.add(group, static_cast<uint32_t>(std::countl_zero(differs << 24)),
                    7 - static_cast<uint32_t>(std::countr_zero(differs)));
        }
        for (uint32_t p = 0; p < 4; ++p) std::memcpy(kept[p], now[p], 80);
    }
}

// 80×25 cells from B800:0000, a character byte then an attribute byte each: the
// foreground colour in bits 0-3, the background in bits 4-6 and, since the BIOS
// enables blinking rather than 16 background colours, blink in bit 7. A blinking
// character in its off phase shows its foreground as the background. The cursor
// is drawn in its cell's foreground colour, on or off with its own phase. Only the
// cells that look different are drawn again; a run of them in a row of cells whose
// pixels changed is one box.
void FrameMaker::makeText(const Vga& vga, uint64_t refresh, bool whole) {
    const bool blinkVisible = (refresh / 16) % 2 == 0;
    const bool cursorVisible = (refresh / 8) % 2 == 0;
    uint32_t cursorLines = 0;
    for (uint32_t y = vga.cursorStartLine; y <= vga.cursorEndLine && y < 16; ++y) cursorLines |= 1u << y;
    if (whole) cells_.assign(80 * 25, CellLook{.cursorLines = ~0u});  // no cell looks like this
    for (uint32_t row = 0; row < 25; ++row) {
        for (uint32_t column = 0; column < 80; ++column) {
            const uint8_t code = vga.text[160 * row + 2 * column];
            const uint8_t attribute = vga.text[160 * row + 2 * column + 1];
            const bool hidden = (attribute & 0x80) != 0 && !blinkVisible;
            const bool cursorHere = cursorVisible && row == vga.cursorRow && column == vga.cursorColumn;
            const CellLook look{.code = hidden ? uint8_t{0x00} : code,  // 00h is a blank glyph
                                .foreground = static_cast<uint8_t>(attribute & 15),
                                .background = static_cast<uint8_t>(attribute >> 4 & 7),
                                .cursorLines = cursorHere ? cursorLines : 0};
            CellLook& was = cells_[80 * row + column];
            if (look == was) continue;
            was = look;
            if (!drawCell(frame_.pixels.data(), row, column, look) || whole) continue;
            std::vector<DamageBox>& damage = frame_.damage;
            if (!damage.empty() && damage.back().top == 16 * row && damage.back().right == 9 * column) {
                damage.back().right += 9;
            } else {
                damage.push_back({9 * column, 16 * row, 9 * column + 9, 16 * row + 16});
            }
        }
    }
}

DisplayFrame makeFrame(const Vga& vga, uint64_t refresh) {
    FrameMaker maker;
    return maker.make(vga, refresh);
}

RgbImage renderDisplay(const Vga& vga, uint64_t refresh) { return toRgb(makeFrame(vga, refresh)); }
