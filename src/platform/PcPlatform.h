#pragma once
#include <cstdint>

#include "common/FarMemory.h"
#include "common/IndexedFrame.h"
#include "common/ScanCode.h"
#include "common/TextScreen.h"

// What stands behind the platform: the emulated PC on hosts (platform/emulated),
// an empty token on DOS (platform/dos). The build links exactly one of them.
struct PcMachine;

// The one door to the machine: every operation the intro needs from DOS, the VGA
// BIOS and the hardware. Each comment says who calls it and what the caller relies on.
class PcPlatform {
public:
    explicit PcPlatform(PcMachine& machine) : machine_(&machine) {}

    // --- Memory and process (DOS, int 21h); a paragraph is 16 bytes.

    // Function 4Ah on the program's own block. ProgramFlow calls it once, with 4,096
    // paragraphs, before allocating; false means DOS refused.
    bool resizeOwnBlock(uint16_t paragraphs);

    // Function 48h. ProgramFlow calls it once, with 4,352 paragraphs, and relies on a
    // block at least that large, addressable from its first byte, in `block`.
    bool allocateBlock(uint16_t paragraphs, FarMemory& block);

    // Function 49h on the block that allocateBlock gave. ProgramFlow, once, before the exit.
    void freeBlock(FarMemory block);

    // Function 4Ch: the end of the program. ProgramFlow, after setting text mode.
    [[noreturn]] void terminate();

    // --- Display (VGA BIOS, int 10h, and the adapter).

    // Function 00h. ProgramFlow sets 13h, 12h and 03h, and relies on the set clearing
    // display memory and loading the mode's default colours (register 0 black).
    void setVideoMode(uint8_t mode);

    // Function 1012h: `count` registers from `first` on, 3 bytes each (red, green,
    // blue, 0 to 63). The first routine calls it once, with 1 and 255.
    void setColourRegisters(uint8_t first, uint16_t count, const uint8_t* table);

    // The sequencer's map mask (index 2 at port 3C4h). ProgramFlow selects planes
    // 1 to 3 (0Eh) once in mode 12h, so that set bits show as colour 14.
    void selectWritePlanes(uint8_t mask);

    // B800:0000, 80×25 cells. The title painter, in the text mode in force at start.
    TextScreen textScreen();

    // A000:0000 in mode 13h, 64,000 bytes. The first routine draws through it.
    IndexedFrame indexedFrame();

    // A000:0000 in mode 12h, 38,400 bytes, 80 to a row, written through the planes
    // that selectWritePlanes chose. The second routine copies its window there.
    FarMemory planarWindow();

    // --- Keyboard controller and clock.

    // One read of port 60h: the last byte the keyboard sent, which stays until the
    // next key event. Every loop of the intro polls it; it never waits. On hosts this
    // is where time passes: events are pumped, the display shown, the pace kept.
    ScanCode readScanCode();

    // A CMOS register through ports 70h and 71h, as it comes (BCD). The second
    // routine reads 00h (seconds), then 02h (minutes).
    uint8_t readClock(uint8_t index);

private:
    PcMachine* machine_;
};
