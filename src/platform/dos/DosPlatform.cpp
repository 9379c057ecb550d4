// PcPlatform on a real PC in real mode: every call of DOS and the VGA BIOS and every
// port access lives in this file. The rest of the machine code of platform/dos:
// the far-memory accesses (FarMemoryDos.h), the start-up (Start.cpp) and the
// first routine's rows (OrbitRow386.cpp), the second's points and their roots, each
// divide a divl (PlotOrbit386.cpp). The core holds none.
//
// The start-up code leaves DS = ES = SS = CS, the program's PSP segment, and gcc's
// code relies on it, so every asm that moves ES puts it back.
#include "platform/PcPlatform.h"

namespace {

constexpr uint16_t kTextSegment = 0xB800;
constexpr uint16_t kGraphicsSegment = 0xA000;
constexpr uint16_t kSequencerIndexPort = 0x3C4;
constexpr uint8_t kMapMaskIndex = 2;

}  // namespace

// ES is already the PSP segment, the block DOS gave a .COM.
bool PcPlatform::resizeOwnBlock(uint16_t paragraphs) {
    bool failed;
    uint16_t ax = 0x4A00;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax), "+b"(paragraphs));
    return !failed;
}

bool PcPlatform::allocateBlock(uint16_t paragraphs, FarMemory& block) {
    bool failed;
    uint16_t ax = 0x4800;
    asm volatile("int $0x21" : "=@ccc"(failed), "+a"(ax), "+b"(paragraphs));
    if (failed) return false;
    block = FarMemory(ax);
    return true;
}

void PcPlatform::freeBlock(FarMemory block) {
    uint16_t ax = 0x4900;
    asm volatile("pushw %%es\n\tmovw %w1, %%es\n\tint $0x21\n\tpopw %%es" : "+a"(ax) : "r"(block.segment()) : "cc");
}

void PcPlatform::terminate() {
    asm volatile("int $0x21" : : "a"(uint16_t{0x4C00}));
    __builtin_unreachable();
}

// Some VGA BIOSes use the 32-bit registers without saving their upper halves, so
// both video calls keep every general register themselves (pushal/popal, 4 bytes).
void PcPlatform::setVideoMode(uint8_t mode) {
    asm volatile("pushal\n\tint $0x10\n\tpopal" : : "a"(uint16_t{mode}) : "cc");
}

// ES:DX is the table: ES equals DS, where gcc keeps every near object.
void PcPlatform::setColourRegisters(uint8_t first, uint16_t count, const uint8_t* table) {
    asm volatile("pushal\n\tint $0x10\n\tpopal"
                 :
                 : "a"(uint16_t{0x1012}), "b"(uint16_t{first}), "c"(count), "d"(table)
                 : "memory", "cc");
}

// Index and value in one 16-bit write: AL to 3C4h, AH to 3C5h.
void PcPlatform::selectWritePlanes(uint8_t mask) {
    uint16_t indexAndValue = static_cast<uint16_t>(mask << 8 | kMapMaskIndex);
    asm volatile("outw %w0, %w1" : : "a"(indexAndValue), "d"(kSequencerIndexPort));
}

TextScreen PcPlatform::textScreen() { return TextScreen(FarMemory(kTextSegment)); }

IndexedFrame PcPlatform::indexedFrame() { return IndexedFrame(FarMemory(kGraphicsSegment)); }

FarMemory PcPlatform::planarWindow() { return FarMemory(kGraphicsSegment); }

ScanCode PcPlatform::readScanCode() {
    uint8_t code;
    asm volatile("inb $0x60, %0" : "=a"(code));
    return code;
}

// The RTC needs a moment between the index write and the data read; two short
// jumps give it on any 386 board.
uint8_t PcPlatform::readClock(uint8_t index) {
    uint8_t value;
    asm volatile("outb %1, $0x70\n\tjmp 1f\n1:\tjmp 2f\n2:\tinb $0x71, %0" : "=a"(value) : "a"(index));
    return value;
}
