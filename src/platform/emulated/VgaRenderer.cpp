#include "platform/emulated/VgaRenderer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/emulated/Cp437Font.h"
#include "platform/emulated/Vga.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

Rgb dacColour(const Vga& vga, uint32_t reg) {
    const uint8_t* v = &vga.dac[3 * (reg & 0xFF)];
    return {widenDacValue(v[0]), widenDacValue(v[1]), widenDacValue(v[2])};
}

// The 16 colours of the 16-colour modes: attribute register → DAC register. The
// colour select register is left at 0 by the BIOS, so bits 6-7 of the DAC
// register number are 0.
std::array<Rgb, 16> attributeColours(const Vga& vga) {
    std::array<Rgb, 16> colours;
    for (uint32_t i = 0; i < 16; ++i) colours[i] = dacColour(vga, vga.attributeRegisters[i] & 0x3F);
    return colours;
}

// Every mode's renderer writes every pixel, so a reused picture needs no clearing.
void resize(RgbImage& image, uint32_t width, uint32_t height) {
    image.width = width;
    image.height = height;
    image.pixels.resize(3u * width * height);
}

// What a graphics picture was last drawn from: the mode and its colours, then the
// display memory it shows, so that only what changed in it is drawn again. Says
// whether the colours are those kept; if not, keeps them and makes room for the
// memory, whose rows then all count as changed.
bool sameColours(std::vector<uint8_t>& drawnFrom, const Vga& vga, size_t memoryBytes) {
    constexpr size_t kColours = 1 + 3 * 256 + 16;
    std::array<uint8_t, kColours> colours;
    colours[0] = vga.mode;
    std::copy(vga.dac.begin(), vga.dac.end(), colours.begin() + 1);
    std::copy(vga.attributeRegisters.begin(), vga.attributeRegisters.end(), colours.begin() + 1 + 3 * 256);
    if (drawnFrom.size() == kColours + memoryBytes && std::equal(colours.begin(), colours.end(), drawnFrom.begin())) {
        return true;
    }
    drawnFrom.assign(colours.begin(), colours.end());
    drawnFrom.resize(kColours + memoryBytes);
    return false;
}

// True if `size` bytes of display memory differ from those kept at `kept`, which
// are then brought up to date; always true when `all` is.
bool changes(uint8_t* kept, const uint8_t* now, size_t size, bool all) {
    if (!all && std::memcmp(kept, now, size) == 0) return false;
    std::memcpy(kept, now, size);
    return true;
}

// Pixels are stored four bytes at a time, each store overlapping the next, and the
// last of a run with three: a colour is its R, G and B from the low byte up, which
// on a little-endian machine is their order in memory.
static_assert(std::endian::native == std::endian::little, "pixels are stored as little-endian words");

uint32_t asBytes(Rgb c) { return uint32_t{c.r} | uint32_t{c.g} << 8 | uint32_t{c.b} << 16; }

void put(uint8_t* out, uint32_t rgb) { std::memcpy(out, &rgb, 4); }

void putLast(uint8_t* out, uint32_t rgb) {
    out[0] = static_cast<uint8_t>(rgb);
    out[1] = static_cast<uint8_t>(rgb >> 8);
    out[2] = static_cast<uint8_t>(rgb >> 16);
}

// A row of 320 pixels, one byte each at A000:0000 on, through the 256 DAC colours.
bool renderMode13(const Vga& vga, RgbImage& image, std::vector<uint8_t>& drawnFrom) {
    std::array<uint32_t, 256> colours;
    for (uint32_t i = 0; i < 256; ++i) colours[i] = asBytes(dacColour(vga, i));
    resize(image, 320, 200);
    bool all = !sameColours(drawnFrom, vga, 320 * 200);
    uint8_t* kept = &drawnFrom[drawnFrom.size() - 320 * 200];
    bool drawn = false;
    for (uint32_t y = 0; y < 200; ++y) {
        const uint8_t* row = &vga.linear[320 * y];
        if (!changes(kept + 320 * y, row, 320, all)) continue;
        drawn = true;
        uint8_t* out = &image.pixels[3 * 320 * y];
        for (uint32_t x = 0; x < 319; ++x) put(out + 3 * x, colours[row[x]]);
        putLast(out + 3 * 319, colours[row[319]]);
    }
    return drawn;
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

// Bit k of each plane's byte gives bit p of the pixel's colour, plane p at
// p × 64 KiB; 80 bytes a row, bit 7 the leftmost pixel. Each 8 pixels are drawn
// again only when one of their four bytes changed.
bool renderMode12(const Vga& vga, RgbImage& image, std::vector<uint8_t>& drawnFrom) {
    std::array<uint32_t, 16> colours;
    for (uint32_t i = 0; i < 16; ++i) colours[i] = asBytes(attributeColours(vga)[i]);
    resize(image, 640, 480);
    bool all = !sameColours(drawnFrom, vga, 4 * 80 * 480);
    uint8_t* kept = &drawnFrom[drawnFrom.size() - 4 * 80 * 480];
    bool drawn = false;
    for (uint32_t offset = 0; offset < 80 * 480; ++offset) {
        uint32_t bytes = 0;  // plane p's byte in bits 8p to 8p + 7
        for (uint32_t p = 0; p < 4; ++p) bytes |= uint32_t{vga.planes[p * Vga::kPlaneBytes + offset]} << 8 * p;
        if (!changes(kept + 4 * offset, reinterpret_cast<const uint8_t*>(&bytes), 4, all)) continue;
        drawn = true;
        uint32_t nibbles = 0;
        for (uint32_t p = 0; p < 4; ++p) nibbles |= kNibbleSpread[bytes >> 8 * p & 0xFF] << p;
        uint8_t* out = &image.pixels[3 * 8 * offset];
        for (uint32_t x = 0; x < 7; ++x, nibbles >>= 4) put(out + 3 * x, colours[nibbles & 15]);
        putLast(out + 3 * 7, colours[nibbles & 15]);
    }
    return drawn;
}

// One 9×16 cell. `cursorLines` has bit y set where the cursor covers scan line y.
// Codes C0h-DFh, the line-drawing characters, repeat their 8th column in the 9th
// so that lines join across cells (the attribute controller's line-graphics
// mode, which the BIOS enables); the other codes leave the 9th column blank.
void drawCell(RgbImage& image, uint32_t row, uint32_t column, const CellLook& look) {
    const uint8_t* glyph = &kCp437Font[16u * look.code];
    const bool lineGraphics = look.code >= 0xC0 && look.code <= 0xDF;
    const uint32_t ink[2] = {look.background, look.foreground};
    for (uint32_t y = 0; y < 16; ++y) {
        uint32_t bits = static_cast<uint32_t>(glyph[y]) << 1 | (lineGraphics ? glyph[y] & 1u : 0u);
        if (look.cursorLines >> y & 1) bits = 0x1FF;
        uint8_t* out = &image.pixels[3u * ((16 * row + y) * image.width + 9 * column)];
        for (uint32_t x = 0; x < 8; ++x) put(out + 3 * x, ink[bits >> (8 - x) & 1]);
        putLast(out + 3 * 8, ink[bits & 1]);
    }
}

// 80×25 cells from B800:0000, a character byte then an attribute byte each: the
// foreground colour in bits 0-3, the background in bits 4-6 and, since the BIOS
// enables blinking rather than 16 background colours, blink in bit 7. A blinking
// character in its off phase shows its foreground as the background. The cursor
// is drawn in its cell's foreground colour, on or off with its own phase.
//
// `cells` holds what each cell of `image` shows already, or is empty; only the
// cells that look different are drawn, and `cells` is brought up to date. True if
// any was.
bool renderText(const Vga& vga, uint64_t frame, RgbImage& image, std::vector<CellLook>& cells) {
    const std::array<Rgb, 16> colours = attributeColours(vga);
    const bool blinkVisible = (frame / 16) % 2 == 0;
    const bool cursorVisible = (frame / 8) % 2 == 0;
    uint32_t cursorLines = 0;
    for (uint32_t y = vga.cursorStartLine; y <= vga.cursorEndLine && y < 16; ++y) cursorLines |= 1u << y;
    if (image.width != 720 || image.height != 400) cells.clear();
    resize(image, 720, 400);
    cells.resize(80 * 25, CellLook{.cursorLines = ~0u});  // no cell looks like this
    bool drawn = false;
    for (uint32_t row = 0; row < 25; ++row) {
        for (uint32_t column = 0; column < 80; ++column) {
            const uint8_t code = vga.text[160 * row + 2 * column];
            const uint8_t attribute = vga.text[160 * row + 2 * column + 1];
            const bool hidden = (attribute & 0x80) != 0 && !blinkVisible;
            const bool cursorHere = cursorVisible && row == vga.cursorRow && column == vga.cursorColumn;
            const CellLook look{.code = hidden ? uint8_t{0x00} : code,  // 00h is a blank glyph
                                .foreground = asBytes(colours[attribute & 15]),
                                .background = asBytes(colours[attribute >> 4 & 7]),
                                .cursorLines = cursorHere ? cursorLines : 0};
            CellLook& was = cells[80 * row + column];
            if (look == was) continue;
            drawCell(image, row, column, look);
            was = look;
            drawn = true;
        }
    }
    return drawn;
}

}  // namespace

RgbImage renderDisplay(const Vga& vga, uint64_t frame) {
    DisplayRenderer renderer;
    renderer.update(vga, frame);
    return renderer.picture();
}

// Each mode's memory of what it drew is forgotten when another mode draws.
bool DisplayRenderer::update(const Vga& vga, uint64_t frame) {
    if (vga.mode == 0x13) {
        cells_.clear();
        return renderMode13(vga, picture_, drawnFrom_);
    }
    if (vga.mode == 0x12) {
        cells_.clear();
        return renderMode12(vga, picture_, drawnFrom_);
    }
    drawnFrom_.clear();
    return renderText(vga, frame, picture_, cells_);
}
