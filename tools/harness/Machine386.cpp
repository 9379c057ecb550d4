#include "tools/harness/Machine386.h"

#include <x86emu.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <tuple>

#include "host/run/StopSignals.h"
#include "tools/harness/InstructionWork.h"

namespace {

constexpr uint32_t kRamBytes = 0x110000;  // 1 MiB and the high memory area
constexpr uint32_t kGraphicsStart = 0xA0000;
constexpr uint32_t kGraphicsEnd = 0xB0000;
constexpr uint32_t kTextStart = 0xB8000;
constexpr uint32_t kTextEnd = 0xC0000;
constexpr uint16_t kOwnBlockTop = 0xA000;   // conventional memory, all the program's at start
constexpr uint8_t kUninitialised = 0xCC;    // int3: a jump into garbage stops the run
constexpr uint32_t kSegmentLimit = 0xFFFF;  // of every segment in real mode

Machine386& machineOf(x86emu_t* emu) { return *static_cast<Machine386*>(emu->_private); }

std::string hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%Xh", value);
    return text;
}

}  // namespace

Machine386::Machine386(PcMachine& pc, const std::vector<uint8_t>& program, uint64_t readLimit)
    : pc_(pc),
      emu_(x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW)),
      ram_(kRamBytes, kUninitialised),
      readLimit_(readLimit) {
    emu_->_private = this;
    x86emu_set_memio_handler(emu_, &Machine386::memio);
    x86emu_set_intr_handler(emu_, &Machine386::interrupt);
    x86emu_set_code_handler(emu_, &Machine386::beforeInstruction);

    // The PSP: int 20h at its start, an empty command tail, the top of memory at 02h.
    uint32_t psp = uint32_t{kPspSegment} << 4;
    ram_[psp] = 0xCD;
    ram_[psp + 1] = 0x20;
    ram_[psp + 2] = kOwnBlockTop & 0xFF;
    ram_[psp + 3] = kOwnBlockTop >> 8;
    ram_[psp + 0x80] = 0;
    ram_[psp + 0x81] = 0x0D;
    for (size_t i = 0; i < program.size() && 0x100 + i < 0x10000; ++i) ram_[psp + 0x100 + i] = program[i];

    // As DOS starts a .COM: every segment register on the PSP, IP 100h, SP FFFEh
    // over a zero word. The other registers hold what they happen to hold.
    for (sel_t* segment : {emu_->x86.R_CS_SEL, emu_->x86.R_DS_SEL, emu_->x86.R_ES_SEL, emu_->x86.R_SS_SEL}) {
        x86emu_set_seg_register(emu_, segment, kPspSegment);
    }
    x86emu_set_seg_register(emu_, emu_->x86.R_FS_SEL, 0x1234);
    x86emu_set_seg_register(emu_, emu_->x86.R_GS_SEL, 0x5678);
    emu_->x86.R_EIP = 0x100;
    emu_->x86.R_ESP = 0xDEADFFFE;  // a high word that the start-up code must clear
    ram_[psp + 0xFFFE] = 0;
    ram_[psp + 0xFFFF] = 0;
    emu_->x86.R_EAX = 0x11110000;
    emu_->x86.R_EBX = 0x22220000;
    emu_->x86.R_ECX = 0x333300FF;
    emu_->x86.R_EDX = 0x44440000 | kPspSegment;
    emu_->x86.R_ESI = 0x55550100;
    emu_->x86.R_EDI = 0x6666FFFE;
    emu_->x86.R_EBP = 0x7777091C;
    emu_->x86.R_FLG = 0x0602;  // interrupts on, direction up: nothing may rely on it
}

Machine386::~Machine386() { x86emu_done(emu_); }

Machine386::Exit Machine386::run() {
    for (;;) {
        x86emu_run(emu_, 0);
        if (!resumeAt_) break;
        emu_->x86.R_EIP = *resumeAt_;
        resumeAt_.reset();
    }
    countRepeats();
    if (exit_.endedThrough == nullptr && !exit_.stopped && exit_.fault.empty()) {
        exit_.fault = "the emulator stopped at " + hex(emu_->x86.R_CS) + ":" + hex(emu_->x86.R_IP);
    }
    return exit_;
}

uint64_t Machine386::instructions() const { return emu_->x86.R_TSC + extraIterations_; }

// Before each instruction: the rep instruction just done adds its iterations (and
// runs on, if it was sliced), the limits are looked at, and a rep instruction that
// is about to start notes its count. Prefixes come in any order before the opcode:
// operand and address size, segment overrides, rep/repe and repne.
int Machine386::beforeInstruction(x86emu_t* emu) {
    Machine386& machine = machineOf(emu);
    machine.countRepeats();
    if (machine.mustStop()) {
        x86emu_stop(emu);
        return 1;
    }
    // The emulator has read ahead by now: it must start again at the sliced instruction.
    if (machine.resumeAt_) return 1;
    if (machine.profile_) machine.profileInstruction();
    uint32_t address = emu->x86.R_CS_BASE + emu->x86.R_IP;
    uint8_t repeat = 0;
    bool address32 = false;
    bool operand32 = false;
    uint8_t opcode = 0;
    for (int i = 0; i < 15 && address < kRamBytes; ++i, ++address) {
        uint8_t byte = machine.ram_[address];
        if (byte == 0xF2 || byte == 0xF3) {
            repeat = byte;
        } else if (byte == 0x67) {
            address32 = !address32;
        } else if (byte == 0x66) {
            operand32 = !operand32;
        } else if (byte != 0x26 && byte != 0x2E && byte != 0x36 && byte != 0x3E && byte != 0x64 && byte != 0x65) {
            opcode = byte;
            bool string =
                (byte >= 0xA4 && byte <= 0xA7) || (byte >= 0xAA && byte <= 0xAF) || (byte >= 0x6C && byte <= 0x6F);
            machine.repeating_ = repeat != 0 && string;
            machine.repeatConditional_ = (byte >= 0xA6 && byte <= 0xA7) || byte >= 0xAE;
            machine.repeatWhileEqual_ = repeat == 0xF3;
            break;
        }
    }
    machine.repeatCount32_ = address32;
    if (machine.repeating_) {
        uint32_t most = machine.iterationsAllowed(opcode, operand32, address32);
        if (most == 0) {  // a fault, which has stopped the emulator before the instruction
            machine.repeating_ = false;
            return 1;
        }
        machine.sliceRepeat(emu->x86.R_IP, most);
    }
    machine.repeatCountBefore_ = address32 ? emu->x86.R_ECX : emu->x86.R_CX;
    return 0;
}

// How many iterations the rep string instruction about to start may run now: a
// slice, no more than the instruction limit leaves, and with 32-bit offsets only
// while they stay within the segment's 64 KiB, as on a 386 in real mode, where one
// past it is a general protection fault (stopped here, naming the offset).
uint32_t Machine386::iterationsAllowed(uint8_t opcode, bool operand32, bool address32) {
    uint64_t used = instructions() - lastRead_;
    uint64_t most = std::min<uint64_t>(kRepeatSlice, used < readLimit_ ? readLimit_ - used : 1);
    if (!address32) return static_cast<uint32_t>(most);
    uint32_t size = (opcode & 1) == 0 ? 1 : operand32 ? 4 : 2;
    bool down = (emu_->x86.R_FLG & 0x400) != 0;
    bool usesDestination = opcode != 0xAC && opcode != 0xAD && opcode != 0x6E && opcode != 0x6F;
    bool usesSource =
        (opcode >= 0xA4 && opcode <= 0xA7) || opcode == 0xAC || opcode == 0xAD || opcode == 0x6E || opcode == 0x6F;
    for (auto [uses, name, offset] :
         {std::tuple{usesDestination, "EDI", emu_->x86.R_EDI}, std::tuple{usesSource, "ESI", emu_->x86.R_ESI}}) {
        if (!uses) continue;
        uint64_t room = offset + size - 1 > kSegmentLimit ? 0
                        : down                            ? offset / size + 1
                                                          : (kSegmentLimit + 1 - offset) / size;
        if (room == 0 && emu_->x86.R_ECX != 0) {
            stop(std::string("a 32-bit offset beyond its segment's 64 KiB (a general protection fault on a 386), ") +
                 name + " " + hex(offset) + ", at " + hex(emu_->x86.R_CS) + ":" + hex(emu_->x86.R_IP));
            return 0;
        }
        most = std::min(most, std::max<uint64_t>(room, 1));
    }
    return static_cast<uint32_t>(most);
}

// The branch just done was taken if it did not fall through; the instruction about
// to run is counted with its work.
void Machine386::profileInstruction() {
    if (fallThrough_ && emu_->x86.R_IP != *fallThrough_) profile_->addWork(offset_, 1);
    fallThrough_.reset();
    offset_ = static_cast<uint16_t>(emu_->x86.R_IP);
    profile_->onInstruction(offset_);
    auto read = [](void* context, uint32_t address) -> uint8_t {
        Machine386& machine = *static_cast<Machine386*>(context);
        return address < kRamBytes ? machine.ram_[address] : 0;
    };
    InstructionWork work = workOf(emu_, read, this);
    if (work.kind == InstructionWork::Kind::kBranch) fallThrough_ = work.fallThrough;
    if (work.kind == InstructionWork::Kind::kMultiply || work.kind == InstructionWork::Kind::kScan) {
        profile_->addWork(offset_, work.work);
    }
}

// The instruction limit, and a stop signal that has come since the last read.
bool Machine386::mustStop() {
    if (stopSignalled()) {
        try {
            stopIfSignalled();
        } catch (const RunStopped& stopped) {
            exit_.stopped = stopped;
        }
        return true;
    }
    if (instructions() - lastRead_ >= readLimit_) {
        exit_.stopped =
            RunStopped{3, std::to_string(readLimit_) + " instructions without a read of the keyboard port: stopped"};
        return true;
    }
    return false;
}

// A rep instruction with more than `most` iterations to do does that many now; the
// rest of its count is held back and given again when they are done (countRepeats).
void Machine386::sliceRepeat(uint32_t start, uint32_t most) {
    uint32_t count = repeatCount32_ ? emu_->x86.R_ECX : emu_->x86.R_CX;
    if (count <= most) return;
    repeatLeft_ = count - most;
    repeatStart_ = start;
    if (repeatCount32_)
        emu_->x86.R_ECX = most;
    else
        emu_->x86.R_CX = static_cast<uint16_t>(most);
}

void Machine386::countRepeats() {
    if (!repeating_) return;
    repeating_ = false;
    uint32_t after = repeatCount32_ ? emu_->x86.R_ECX : emu_->x86.R_CX;
    uint32_t done = repeatCount32_ ? repeatCountBefore_ - after : static_cast<uint16_t>(repeatCountBefore_ - after);
    if (done > 1) extraIterations_ += done - 1;
    if (profile_) profile_->addWork(offset_, done);
    if (repeatLeft_ == 0) return;
    uint32_t left = repeatLeft_;
    repeatLeft_ = 0;
    if (repeatCount32_)
        emu_->x86.R_ECX = after + left;
    else
        emu_->x86.R_CX = static_cast<uint16_t>(after + left);
    // repe ends when ZF is clear, repne when it is set; otherwise only the count ends it.
    bool zero = (emu_->x86.R_FLG & 0x40) != 0;
    bool endedByFlags = repeatConditional_ && zero != repeatWhileEqual_;
    if (after == 0 && !endedByFlags) resumeAt_ = repeatStart_;  // the next slice
}

void Machine386::end(const char* how) {
    pc_.terminated = true;
    exit_.endedThrough = how;
    x86emu_stop(emu_);
}

void Machine386::stop(std::string fault) {
    if (exit_.fault.empty()) exit_.fault = std::move(fault);
    x86emu_stop(emu_);
}

unsigned Machine386::memio(x86emu_t* emu, uint32_t address, uint32_t* value, unsigned type) {
    Machine386& machine = machineOf(emu);
    unsigned access = type & ~0xFFu;
    unsigned size = type & 0xFF;
    unsigned bytes = size == X86EMU_MEMIO_16 ? 2 : size == X86EMU_MEMIO_32 ? 4 : 1;
    if (access == X86EMU_MEMIO_I) {
        *value = machine.portIn(address);
        return 0;
    }
    if (access == X86EMU_MEMIO_O) {
        machine.portOut(address, *value, bytes);
        return 0;
    }
    if (access == X86EMU_MEMIO_W) {
        for (unsigned i = 0; i < bytes; ++i) machine.writeByte(address + i, static_cast<uint8_t>(*value >> (8 * i)));
        return 0;
    }
    uint32_t result = 0;
    for (unsigned i = 0; i < bytes; ++i) result |= uint32_t{machine.readByte(address + i)} << (8 * i);
    *value = result;
    return 0;
}

uint8_t Machine386::readByte(uint32_t address) {
    if (address >= kGraphicsStart && address < kGraphicsEnd) {
        return pc_.vga.readA000(static_cast<uint16_t>(address - kGraphicsStart));
    }
    if (address >= kTextStart && address < kTextEnd) return pc_.vga.text[address - kTextStart];
    if (address >= kRamBytes) {
        stop("a read beyond the first megabyte, at " + hex(address));
        return 0;
    }
    return ram_[address];
}

void Machine386::writeByte(uint32_t address, uint8_t value) {
    if (address >= kGraphicsStart && address < kGraphicsEnd) {
        ++requests_.displayWrites;
        pc_.vga.writeA000(static_cast<uint16_t>(address - kGraphicsStart), value);
    } else if (address >= kTextStart && address < kTextEnd) {
        ++requests_.displayWrites;
        pc_.vga.text[address - kTextStart] = value;
    } else if (address >= kOwnBlockTop * 16u) {
        stop("a write outside conventional memory, at " + hex(address));
    } else {
        ram_[address] = value;
    }
}

uint32_t Machine386::portIn(uint32_t port) {
    switch (port) {
        case 0x60:
            // The same read as the native build's, with the script acting on it. No
            // exception may go on into the emulator's C code.
            lastRead_ = instructions();
            try {
                return pc_.readKeyboardPort();
            } catch (const RunStopped& stopped) {
                exit_.stopped = stopped;
            } catch (const std::bad_alloc&) {
                exit_.stopped = RunStopped{1, "out of memory"};
            }
            x86emu_stop(emu_);
            return pc_.keyboardPort;
        // Bit 7 of the index written to port 70h masks the NMI; the register is bits 0-6.
        case 0x71:
            return pc_.clock.read(cmosIndex_ & 0x7F);
        default:
            stop("a read of port " + hex(port));
            return 0xFF;
    }
}

void Machine386::portOut(uint32_t port, uint32_t value, unsigned bytes) {
    if (port == 0x70 && bytes == 1) {
        cmosIndex_ = static_cast<uint8_t>(value);
    } else if (port == 0x3C4) {
        sequencerIndex_ = static_cast<uint8_t>(value);
        if (bytes == 2) portOut(0x3C5, value >> 8, 1);
    } else if (port == 0x3C5 && bytes == 1) {
        if (sequencerIndex_ == 2) pc_.vga.mapMask = value & 0x0F;
    } else {
        stop("a write of " + hex(value) + " to port " + hex(port));
    }
}

int Machine386::interrupt(x86emu_t* emu, uint8_t number, unsigned type) {
    Machine386& machine = machineOf(emu);
    if ((type & 0xFF) != INTR_TYPE_SOFT) {
        machine.stop("CPU exception " + hex(number) + " at " + hex(emu->x86.R_CS) + ":" + hex(emu->x86.R_IP));
    } else if (number == 0x21) {
        machine.dosService();
    } else if (number == 0x10) {
        machine.videoService();
    } else if (number == 0x20) {
        machine.end("int 20h");
    } else {
        machine.stop("int " + hex(number));
    }
    return 1;
}

// Carry clear for success, set with an error code in AX for a refusal.
void Machine386::dosService() {
    auto& cpu = emu_->x86;
    auto setCarry = [&cpu](bool carry) {
        if (carry)
            cpu.R_FLG |= 1;
        else
            cpu.R_FLG &= ~1u;
    };
    switch (cpu.R_AH) {
        case 0x4A:
            requests_.resizeAsked = true;
            if (cpu.R_ES != kPspSegment || !pc_.memory.resizeOwnBlock(cpu.R_BX)) {
                setCarry(true);
                cpu.R_AX = 8;       // insufficient memory
                cpu.R_BX = 0x0F00;  // the largest size possible
            } else {
                setCarry(false);
            }
            break;
        case 0x48:
            requests_.allocationAsked = true;
            if (pc_.memory.allocate(cpu.R_BX) == nullptr) {
                setCarry(true);
                cpu.R_AX = 8;
                cpu.R_BX = 0;
            } else {
                // Just above the resized program block; its bytes stay as they were.
                blockSegment_ = kPspSegment + 0x1000;
                setCarry(false);
                cpu.R_AX = blockSegment_;
            }
            break;
        case 0x49:
            if (cpu.R_ES == blockSegment_ && blockSegment_ != 0) {
                requests_.freedTheBlock = true;
                pc_.memory.free();
                setCarry(false);
            } else {
                setCarry(true);
                cpu.R_AX = 9;  // invalid block
            }
            break;
        case 0x4C:
            end("int 21h 4Ch");
            break;
        default:
            stop("int 21h function " + hex(cpu.R_AH));
    }
}

void Machine386::videoService() {
    auto& cpu = emu_->x86;
    if (cpu.R_AH == 0x00) {
        uint8_t mode = cpu.R_AL & 0x7F;
        requests_.modesSet.push_back(mode);
        pc_.vga.setMode(mode);
    } else if (cpu.R_AX == 0x1012) {
        uint32_t table = (uint32_t{cpu.R_ES} << 4) + cpu.R_DX;
        std::vector<uint8_t> bytes(3u * cpu.R_CX);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = readByte(table + static_cast<uint32_t>(i));
        pc_.vga.setColourRegisters(cpu.R_BL, cpu.R_CX, bytes.data());
    } else {
        stop("int 10h function " + hex(cpu.R_AX));
    }
}
