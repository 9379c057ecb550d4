// PcPlatform over the emulated PC. How the program ends (terminate) is the host's:
// ProgramEnd.cpp where the host catches it, or the UEFI application's own.
#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

bool PcPlatform::resizeOwnBlock(uint16_t paragraphs) { return machine_->memory.resizeOwnBlock(paragraphs); }

bool PcPlatform::allocateBlock(uint16_t paragraphs, FarMemory& block) {
    uint8_t* bytes = machine_->memory.allocate(paragraphs);
    if (bytes == nullptr) return false;
    block = FarMemory(bytes);
    return true;
}

void PcPlatform::freeBlock(FarMemory) { machine_->memory.free(); }

void PcPlatform::setVideoMode(uint8_t mode) { machine_->vga.setMode(mode); }

void PcPlatform::setColourRegisters(uint8_t first, uint16_t count, const uint8_t* table) {
    machine_->vga.setColourRegisters(first, count, table);
}

void PcPlatform::selectWritePlanes(uint8_t mask) { machine_->vga.mapMask = mask & 0x0F; }

TextScreen PcPlatform::textScreen() { return TextScreen(machine_->vga.textWindow()); }

IndexedFrame PcPlatform::indexedFrame() { return IndexedFrame(machine_->vga.frameWindow()); }

FarMemory PcPlatform::planarWindow() { return machine_->vga.planarWindow(); }

ScanCode PcPlatform::readScanCode() { return machine_->readKeyboardPort(); }

// Bit 7 of the byte written to port 70h is not part of the register number: set, it
// masks the non-maskable interrupt while the RTC is addressed. The RTC sees bits 0-6.
uint8_t PcPlatform::readClock(uint8_t index) { return machine_->clock.read(index & 0x7F); }
