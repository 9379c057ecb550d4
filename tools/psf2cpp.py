#!/usr/bin/env python3
"""Builds src/platform/emulated/Cp437Font.cpp from Debian's console fonts.

Run once by hand; its output is committed:
    python3 tools/psf2cpp.py > src/platform/emulated/Cp437Font.cpp

The glyphs come from console-setup's VGA fonts (package console-setup-linux),
which are drawn from u_vga16.bdf; see Cp437Font.LICENSE. The fonts are in
Unicode order, so every code page 437 code is looked up through the font's
Unicode table. The sources are tried in turn: the full Greek VGA font has the
true double-line box drawing, the Latin-1 one the few Western letters it lacks.
"""
import gzip
import struct
import sys

SOURCES = [
    "/usr/share/consolefonts/FullGreek-VGA16.psf.gz",
    "/usr/share/consolefonts/Lat15-VGA16.psf.gz",
]

# What the display shows for codes 01h-1Fh and 7Fh, where the code page has
# control codes rather than graphic characters.
CONTROL_GLYPHS = "\u0000☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"

# Other Unicode spellings of the same shape, for fonts that use them.
ALTERNATIVES = {"►": "▶", "◄": "◀"}


def cp437_char(code):
    if code < 0x20:
        return CONTROL_GLYPHS[code]
    if code == 0x7F:
        return "⌂"
    return bytes([code]).decode("cp437")


def load_psf(path):
    """Returns (glyph bitmaps, {character: glyph index}) of an 8x16 PSF1/PSF2 font."""
    data = gzip.open(path).read()
    table = {}
    if data[:2] == b"\x36\x04":  # PSF1
        mode, height = data[2], data[3]
        count, header, size = (512 if mode & 1 else 256), 4, height
        glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
        pos = header + count * size
        for index in range(count):
            while True:
                (u,) = struct.unpack_from("<H", data, pos)
                pos += 2
                if u == 0xFFFF:
                    break
                if u != 0xFFFE:
                    table.setdefault(chr(u), index)
        return glyphs, table, (8, height)
    _, _, header, _, count, size, height, width = struct.unpack_from("<8I", data)
    glyphs = [data[header + i * size:header + (i + 1) * size] for i in range(count)]
    pos = header + count * size
    for index in range(count):
        end = data.index(b"\xff", pos)
        singles = data[pos:end].decode("utf-8").split("\ufffe")[0]
        pos = end + 1
        for ch in singles:
            table.setdefault(ch, index)
    return glyphs, table, (width, height)


def glyph_for(code, fonts):
    ch = cp437_char(code)
    if code in (0x00, 0x20, 0xFF):
        return bytes(16)
    for glyphs, table, shape in fonts:
        assert shape == (8, 16), shape
        for candidate in (ch, ALTERNATIVES.get(ch)):
            if candidate in table:
                return glyphs[table[candidate]]
    sys.exit(f"no glyph for code {code:02X}h ({ch})")


def main():
    fonts = [load_psf(path) for path in SOURCES]
    out = sys.stdout
    out.write("// Generated once by tools/psf2cpp.py from console-setup's VGA fonts\n")
    out.write("// (u_vga16.bdf); see Cp437Font.LICENSE. Do not edit by hand.\n")
    out.write('#include "platform/emulated/Cp437Font.h"\n\n')
    out.write("const std::array<uint8_t, 256 * 16> kCp437Font = {\n")
    for code in range(256):
        rows = ", ".join(f"0x{b:02X}" for b in glyph_for(code, fonts))
        out.write(f"    {rows},  // {code:02X}\n")
    out.write("};\n")


if __name__ == "__main__":
    main()
