/*
 * Decodes the instruction at CS:IP without running it, to find what its clocks depend on. workOf
 * strips the prefixes, picks out multiplies, bit scans and conditional branches by opcode, and
 * fetches the deciding operand through Decoder. Decoder consumes bytes strictly in encoding order
 * (ModRM, SIB, displacement, immediate), so its calls must follow that order. Registers and flags
 * are only read.
 */
#include "tools/harness/InstructionWork.h"

#include <x86emu.h>

namespace {

// One instruction's bytes from CS:IP on, and its prefixes.
struct Decoder {
    const x86emu_t* emu;
    ByteReader readByte;
    void* context;
    // The next byte not yet consumed. Being 16 bits wide, it wraps from FFFFh to 0 within the code
    // segment.
    uint16_t offset;
    bool operand32 = false;
    bool address32 = false;
    int segment = -1;  // an override, or the default

    uint8_t next() { return readByte(context, emu->x86.R_CS_BASE + offset++); }
    uint32_t take(int bytes) {
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint32_t{next()} << (8 * i);
        return value;
    }

    uint32_t gpr(int index) const {
        // In the order of the processor's register numbers, which ModRM and SIB fields index
        // directly.
        const uint32_t all[8] = {emu->x86.R_EAX, emu->x86.R_ECX, emu->x86.R_EDX, emu->x86.R_EBX,
                                 emu->x86.R_ESP, emu->x86.R_EBP, emu->x86.R_ESI, emu->x86.R_EDI};
        return all[index];
    }

    // A register operand of `bytes` bytes; for bytes, 4 to 7 are AH, CH, DH, BH.
    uint32_t reg(int index, int bytes) const {
        if (bytes == 1) return index < 4 ? gpr(index) & 0xFF : (gpr(index - 4) >> 8) & 0xFF;
        return bytes == 2 ? gpr(index) & 0xFFFF : gpr(index);
    }

    // The effective address of a memory operand, and its default segment.
    uint32_t address(int mod, int rm, int& defaultSegment) {
        defaultSegment = R_DS_INDEX;
        if (!address32) {
            // Register numbers summed for each 16-bit r/m form: 3 is BX, 5 BP, 6 SI, 7 DI, and -1
            // none.
            static const int base[8][2] = {{3, 6}, {3, 7}, {5, 6}, {5, 7}, {6, -1}, {7, -1}, {5, -1}, {3, -1}};
            uint32_t ea = 0;
            // This encoding is a bare 16-bit displacement instead of [BP], so it returns before SS
            // can become the default.
            if (mod == 0 && rm == 6) return take(2);
            for (int r : base[rm]) ea += r < 0 ? 0 : gpr(r) & 0xFFFF;
            if (rm == 2 || rm == 3 || rm == 6) defaultSegment = R_SS_INDEX;
            if (mod == 1) ea += static_cast<int8_t>(next());
            if (mod == 2) ea += take(2);
            // 16-bit addressing wraps within 64 KiB: BX = FFFFh plus SI = 2 gives offset 1.
            return ea & 0xFFFF;
        }
        uint32_t ea = 0;
        int baseRegister = rm;
        if (rm == 4) {
            uint8_t sib = next();
            int index = (sib >> 3) & 7;
            baseRegister = sib & 7;
            // Index 4 means no index register; the top two bits of the SIB byte scale by 1, 2, 4
            // or 8.
            if (index != 4) ea += gpr(index) << (sib >> 6);
        }
        // With mod 0, base 5 stands for a 32-bit displacement without EBP, and the segment stays
        // DS.
        if (baseRegister == 5 && mod == 0) {
            ea += take(4);
        } else {
            ea += gpr(baseRegister);
            if (baseRegister == 4 || baseRegister == 5) defaultSegment = R_SS_INDEX;
        }
        if (mod == 1) ea += static_cast<int8_t>(next());
        if (mod == 2) ea += take(4);
        return ea;
    }

    // The r/m operand's value, after the ModRM byte.
    uint32_t operand(uint8_t modrm, int bytes) {
        int mod = modrm >> 6, rm = modrm & 7;
        if (mod == 3) return reg(rm, bytes);
        int defaultSegment;
        // Consumes the operand's SIB and displacement bytes, so this may run only once per
        // operand.
        uint32_t ea = address(mod, rm, defaultSegment);
        uint32_t base = emu->x86.seg[segment >= 0 ? segment : defaultSegment].base;
        uint32_t value = 0;
        for (int i = 0; i < bytes; ++i) value |= uint32_t{readByte(context, base + ea + i)} << (8 * i);
        return value;
    }
};

// Zero is handled apart because __builtin_clz is undefined for it.
unsigned bitLength(uint32_t v) { return v == 0 ? 0 : 32 - static_cast<unsigned>(__builtin_clz(v)); }

// The bit length of a multiplier of `bytes` bytes (its magnitude for imul), at least
// 3: the early out of both processors takes no fewer steps.
uint32_t multiplierBits(uint32_t value, int bytes, bool isSigned) {
    unsigned bits = 8 * bytes;
    // A negative value is replaced by its magnitude: the byte F0h becomes 100h - F0h = 10h, 5 bits
    // long. For 32 bits, 0 - value wraps to the same result.
    if (isSigned && (value >> (bits - 1)) & 1) value = (bits == 32 ? 0 : (1u << bits)) - value;
    // Drops bits above the operand size, such as those left by sign extension: FFFFFFF0h as a word
    // gives 10010h above, and 10h here.
    if (bits < 32) value &= (1u << bits) - 1;
    unsigned length = bitLength(value);
    return length < 3 ? 3 : length;
}

uint32_t signExtended(uint32_t value, int bytes) {
    return bytes == 1   ? static_cast<uint32_t>(static_cast<int8_t>(value))
           : bytes == 2 ? static_cast<uint32_t>(static_cast<int16_t>(value))
                        : value;
}

}  // namespace

InstructionWork workOf(const x86emu_t* emu, ByteReader readByte, void* context) {
    Decoder d{emu, readByte, context, static_cast<uint16_t>(emu->x86.R_IP)};
    uint8_t op = d.next();
    // On the break, op holds the opcode and d.offset is just past it; the branch offsets below
    // rely on that. Of several segment overrides the last one counts.
    for (int i = 0; i < 14; ++i, op = d.next()) {
        if (op == 0x66)
            d.operand32 = !d.operand32;
        else if (op == 0x67)
            d.address32 = !d.address32;
        else if (op == 0x26)
            d.segment = R_ES_INDEX;
        else if (op == 0x2E)
            d.segment = R_CS_INDEX;
        else if (op == 0x36)
            d.segment = R_SS_INDEX;
        else if (op == 0x3E)
            d.segment = R_DS_INDEX;
        else if (op == 0x64)
            d.segment = R_FS_INDEX;
        else if (op == 0x65)
            d.segment = R_GS_INDEX;
        else if (op != 0xF0 && op != 0xF2 && op != 0xF3)
            break;
    }
    int wordBytes = d.operand32 ? 4 : 2;
    InstructionWork w;
    // Short conditional jumps, and the loop and jcxz group, have a one-byte displacement: a jump
    // at 0120h falls through to 0122h.
    if ((op >= 0x70 && op <= 0x7F) || (op >= 0xE0 && op <= 0xE3)) {
        w.kind = InstructionWork::Kind::kBranch;
        w.fallThrough = static_cast<uint16_t>(d.offset + 1);
    } else if ((op == 0xF6 || op == 0xF7)) {
        uint8_t modrm = d.next();
        int kind = (modrm >> 3) & 7;
        // The opcode is shared by a group that the middle ModRM field tells apart: 4 is mul and 5
        // imul. The others stay kPlain.
        if (kind == 4 || kind == 5) {
            int bytes = op == 0xF6 ? 1 : wordBytes;
            w.kind = InstructionWork::Kind::kMultiply;
            w.work = multiplierBits(d.operand(modrm, bytes), bytes, kind == 5);
        }
    } else if (op == 0x69 || op == 0x6B) {
        uint8_t modrm = d.next();
        d.operand(modrm, wordBytes);  // steps over the operand to the immediate
        int immediateBytes = op == 0x6B ? 1 : wordBytes;
        w.kind = InstructionWork::Kind::kMultiply;
        // The 6Bh form's byte is widened to the operand size first, so FEh counts as -2, with
        // magnitude 2, and not as 254.
        w.work = multiplierBits(signExtended(d.take(immediateBytes), immediateBytes), wordBytes, true);
    } else if (op == 0x0F) {
        uint8_t op2 = d.next();
        if (op2 >= 0x80 && op2 <= 0x8F) {
            w.kind = InstructionWork::Kind::kBranch;
            // The near form's displacement is as wide as the operand size, so a 66h prefix moves
            // the fall-through two bytes further.
            w.fallThrough = static_cast<uint16_t>(d.offset + wordBytes);
        } else if (op2 == 0xAF) {
            w.kind = InstructionWork::Kind::kMultiply;
            w.work = multiplierBits(d.operand(d.next(), wordBytes), wordBytes, true);
        } else if (op2 == 0xBC || op2 == 0xBD) {
            uint32_t value = d.operand(d.next(), wordBytes);
            if (wordBytes == 2) value &= 0xFFFF;
            unsigned bits = 8 * wordBytes;
            w.kind = InstructionWork::Kind::kScan;
            // A zero source has no set bit to find, so the full width counts, which also keeps
            // zero from __builtin_ctz. Otherwise the zeros passed over count: bsf of 0008h gives 3
            // from the low end, bsr of the word 0100h gives 16 - 9 = 7 from the high end.
            if (value == 0)
                w.work = bits;
            else
                w.work = op2 == 0xBC ? static_cast<uint32_t>(__builtin_ctz(value)) : bits - bitLength(value);
        }
    }
    return w;
}
