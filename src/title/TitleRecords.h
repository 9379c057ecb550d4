#pragma once
#include <cstdint>

// The title screen as a stream of records: row, column and attribute bytes, then the
// text. In the text, 00h ends the record, 01h to 0Fh set the attribute, 10h ends the
// stream, and 11h and above are characters (code page 437).
constexpr uint8_t kRecordEnd = 0x00;
constexpr uint8_t kStreamEnd = 0x10;
constexpr uint8_t kLastAttributeCode = 0x0F;

// Each line stands centred: its column is ⌊(80 − n)/2⌋ for its n characters.
// Adjacent literals keep a hex escape from swallowing the letters after it. The
// literal's own closing NUL follows the stream and is never read.
inline constexpr uint8_t kTitleRecords[] =
    "\x00\x0F\x07"
    "A very little intro by "
    "\x0F"
    "KORMUND "
    "\x07"
    "to the "
    "\x0F"
    "dUVarin #1!"
    "\x00"
    "\x05\x0F\x07"
    "The first routine is a Lyapunov-like semi-fractal."
    "\x00"
    "\x06\x0F\x07"
    "Press SPACE to STOP/GO and ESC to the next stuff."
    "\x00"
    "\x07\x05\x07"
    "First time I wrote this in 32-bit protected mode (with Osko's header)"
    "\x00"
    "\x08\x0B\x07"
    "with many functions (color cycling, realtime zoom, scroll,"
    "\x00"
    "\x09\x06\x07"
    "2^15 fractals, etc.). It was 30% faster, but a huge one (almost 5K)!"
    "\x00"
    "\x0B\x0D\x07"
    "The second and last routine is a 'Real Plane' fractal."
    "\x00"
    "\x0C\x0E\x07"
    "First time I saw it on my A1200, it is written in C."
    "\x00"
    "\x0D\x1F\x07"
    "Press ESC to quit."
    "\x00"
    "\x0F\x0A\x07"
    "Sorry for missing design, but I had to write it in two days!"
    "\x00"
    "\x10\x08\x07"
    "Contact: Kormund Ostravy, 7 Tollgate Row, Fenwickmarsh, Lorvania"
    "\x00"
    "\x11\x09\x07"
    "PO Box 1337, 40233 Quillhaven, Lorvania - letters are welcome!"
    "\x00"
    "\x12\x0E\x07"
    "Greetings to Mirro Halvane and Teodric Pellwhistle!!"
    "\x00"
    "\x14\x23\x0F"
    "Have fun!"
    "\x00"
    "\x18\x1C\x0E"
    "Press SPACE to continue!"
    "\x10";
