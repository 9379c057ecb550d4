#pragma once
#include <cstdint>

struct x86emu_s;

// What an instruction about to run will do that its clocks depend on, read from the
// registers and memory before it runs. The 386 and 486 multiply with an early out,
// so a multiply's clocks follow the bit length of its multiplier (the r/m operand,
// or the immediate); a bit scan's follow the bits it passes over. A conditional
// branch's depend on whether it is taken, which shows at the next instruction: it
// is given here as the offset it falls through to. Reads go through `readByte`, so
// that the display's memory is read as the program would read it.
struct InstructionWork {
    enum class Kind : uint8_t { kPlain, kMultiply, kScan, kBranch };
    Kind kind = Kind::kPlain;
    uint32_t work = 0;         // multiplier bits (at least 3), or bits scanned
    uint16_t fallThrough = 0;  // a branch's next offset when not taken
};

using ByteReader = uint8_t (*)(void* context, uint32_t address);

InstructionWork workOf(const x86emu_s* emu, ByteReader readByte, void* context);
