#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "common/FarMemory.h"

// The VGA adapter as the intro uses it, for hosts without one.
//
// Display memory is kept per mode, as the CPU sees it: the text buffer at B800h,
// the mode-13h frame at A000h (one byte a pixel, unchained from the planes for
// simplicity, since nothing here reads it planar), and the four 64 KiB planes of
// mode 12h, written through the sequencer's map mask. Colours go attribute
// controller → DAC: the 16 attribute registers pick DAC registers, which hold 6-bit
// red, green and blue. Mode 13h bypasses the attribute registers.
struct Vga {
    static constexpr uint32_t kTextBytes = 0x8000;
    static constexpr uint32_t kPlaneBytes = 0x10000;

    uint8_t mode = 0x03;
    std::array<uint8_t, kTextBytes> text{};
    std::array<uint8_t, 0x10000> linear{};
    std::array<uint8_t, 4 * kPlaneBytes> planes{};
    uint8_t mapMask = 0x0F;
    std::array<uint8_t, 3 * 256> dac{};
    std::array<uint8_t, 16> attributeRegisters{};
    uint8_t cursorRow = 0;
    uint8_t cursorColumn = 0;
    // CRTC registers 0Ah and 0Bh: the cursor covers these scan lines of its cell
    // (none if start > end); 13 and 14 are what the BIOS sets for 80×25.
    uint8_t cursorStartLine = 13;
    uint8_t cursorEndLine = 14;

    Vga();

    // BIOS function 00h: clears display memory, loads the mode's default colours,
    // homes the cursor and selects all four planes.
    void setMode(uint8_t newMode);

    // BIOS function 1012h; values are kept to their 6 bits, as the DAC does.
    void setColourRegisters(uint8_t first, uint16_t count, const uint8_t* table);

    // The CPU's view of A000:offset in the current mode (for the 386 harness).
    void writeA000(uint16_t offset, uint8_t value);
    uint8_t readA000(uint16_t offset) const;

    FarMemory textWindow() { return FarMemory(text.data()); }
    FarMemory frameWindow() { return FarMemory(linear.data()); }
    FarMemory planarWindow() { return FarMemory(planes.data(), &mapMask); }

    // The raw display memory of the current mode: 4,000 bytes of text, 64,000 of
    // the mode-13h frame, or planes 0 to 3 of mode 12h, 38,400 bytes each.
    std::vector<uint8_t> dump() const;
};
