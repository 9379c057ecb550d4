/*
 * Keeps the emulated adapter's state. A mode set clears display memory and loads the colours;
 * after that, accesses through A000h go to the buffer the current mode selects, and a dump copies
 * out the part that mode shows.
 */
#include "platform/emulated/Vga.h"

#include "platform/emulated/VgaDefaultColours.h"

Vga::Vga() { setMode(0x03); }

void Vga::setMode(uint8_t newMode) {
    mode = newMode;
    text.fill(0);
    linear.fill(0);
    planes.fill(0);
    mapMask = 0x0F;
    cursorRow = 0;
    cursorColumn = 0;
    if (mode == 0x03) {
        // A cleared text screen is blanks in light grey, as the BIOS leaves it.
        for (uint32_t i = 0; i < kTextBytes; i += 2) {
            text[i] = ' ';
            text[i + 1] = 0x07;
        }
    }
    // Comes after the mode is stored, since the choice of colours depends on it.
    loadDefaultColours(*this);
}

void Vga::setColourRegisters(uint8_t first, uint16_t count, const uint8_t* table) {
    // Entries past register 255 are dropped: first = 250 with count = 10 sets six registers.
    for (uint32_t i = 0; i < 3u * count && 3u * first + i < dac.size(); ++i) {
        dac[3u * first + i] = table[i] & 0x3F;
    }
}

void Vga::writeA000(uint16_t offset, uint8_t value) {
    if (mode == 0x13) {
        linear[offset] = value;
    } else {
        planarWindow().store8(offset, value);
    }
}

// Outside mode 13h this reads plane 0, whatever the map mask.
uint8_t Vga::readA000(uint16_t offset) const { return mode == 0x13 ? linear[offset] : planes[offset]; }

std::vector<uint8_t> Vga::dump() const {
    if (mode == 0x13) return {linear.begin(), linear.begin() + 64000};
    if (mode == 0x12) {
        std::vector<uint8_t> out;
        for (uint32_t plane = 0; plane < 4; ++plane) {
            auto start = planes.begin() + plane * kPlaneBytes;
            out.insert(out.end(), start, start + 38400);
        }
        return out;
    }
    return {text.begin(), text.begin() + 4000};
}
