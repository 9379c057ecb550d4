// The stub's 386 check (platform/bare/CpuCheck.S) on the processors that QEMU and
// Bochs cannot be: libx86emu runs it, and what its pushf stores and its popf keeps
// is made here as each processor does in real mode. Bits 12 to 15 of the flags are all set on an
// 8086 whatever is loaded, all clear on a 286; a 386 keeps bits 12 to 14 (its
// I/O privilege level and nested-task flag), which libx86emu itself drops.
#include <gtest/gtest.h>
#include <x86emu.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned kLoadAddress = 0x1000;
constexpr unsigned kStackTop = 0x8000;
constexpr unsigned kStubAddress = 0x500;           // where the boot sector puts the stub
constexpr unsigned kAfterHalt = kLoadAddress + 4;  // the fixture's call and hlt
constexpr uint8_t kPushf = 0x9C;
constexpr uint8_t kPopf = 0x9D;

enum class Processor { i8086, i286, i386 };

// The flags word as the processor holds it after loading `loaded` in real mode.
uint16_t heldFlags(Processor processor, uint16_t loaded) {
    switch (processor) {
        case Processor::i8086:
            return loaded | 0xF000;
        case Processor::i286:
            return loaded & 0x0FFF;
        case Processor::i386:
            return loaded & 0x7FFF;
    }
    return loaded;
}

struct Run {
    Processor processor;
    uint16_t high;  // bits 12 to 15 as the processor holds them
    uint8_t lastOpcode = 0;
    void* host = nullptr;  // what a test hangs on the run
};

// Before each instruction: the word that a pushf just stored gets the processor's
// bits 12 to 15, and the word that a popf just loaded (still below the stack
// pointer) sets them as the processor keeps them.
int beforeInstruction(x86emu_t* emu) {
    Run& run = *static_cast<Run*>(emu->_private);
    unsigned top = emu->x86.R_SS_BASE + emu->x86.R_SP;
    if (run.lastOpcode == kPushf) {
        unsigned word = (x86emu_read_word(emu, top) & 0x0FFF) | run.high;
        x86emu_write_byte(emu, top, word & 0xFF);
        x86emu_write_byte(emu, top + 1, word >> 8);
    } else if (run.lastOpcode == kPopf) {
        run.high = heldFlags(run.processor, static_cast<uint16_t>(x86emu_read_word(emu, top - 2))) & 0xF000;
    }
    run.lastOpcode = static_cast<uint8_t>(x86emu_read_byte(emu, emu->x86.R_CS_BASE + emu->x86.R_IP));
    return 0;
}

std::vector<uint8_t> readFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// libx86emu as one of the processors, with `code` at `address` and CS = SS = 0.
struct Emulator {
    Run cpu;
    x86emu_t* emu = x86emu_new(X86EMU_PERM_RWX, X86EMU_PERM_RW);

    Emulator(Processor processor, uint32_t flags, const std::vector<uint8_t>& code, unsigned address)
        : cpu{processor, static_cast<uint16_t>(heldFlags(processor, static_cast<uint16_t>(flags)) & 0xF000)} {
        EXPECT_FALSE(code.empty());
        emu->_private = &cpu;
        for (size_t i = 0; i < code.size(); ++i) x86emu_write_byte(emu, address + i, code[i]);
        x86emu_set_seg_register(emu, emu->x86.R_CS_SEL, 0);
        x86emu_set_seg_register(emu, emu->x86.R_SS_SEL, 0);
        emu->x86.R_EIP = address;
        emu->x86.R_ESP = kStackTop;
        emu->x86.R_FLG = flags;
        x86emu_set_code_handler(emu, beforeInstruction);
        emu->max_instr = 100000;
    }
    ~Emulator() { x86emu_done(emu); }
    void run() { x86emu_run(emu, X86EMU_RUN_MAX_INSTR); }
};

struct Outcome {
    uint8_t cpuClass;
    uint32_t ebx, ecx, esp, flags;
    uint16_t high;
    bool halted;
};

Outcome runCheck(Processor processor, uint32_t flags) {
    Emulator machine(processor, flags, readFile(LITTLEINTRO_CPU_CHECK_FIXTURE), kLoadAddress);
    x86emu_t* emu = machine.emu;
    emu->x86.R_EBX = 0x11112222;
    emu->x86.R_ECX = 0x33334444;
    machine.run();
    return Outcome{static_cast<uint8_t>(emu->x86.R_AL),
                   emu->x86.R_EBX,
                   emu->x86.R_ECX,
                   emu->x86.R_ESP,
                   emu->x86.R_FLG & 0xFFF,
                   machine.cpu.high,
                   emu->x86.R_IP == kAfterHalt};
}

// What the check answers on each processor, from flags with interrupts on or off and
// the arithmetic flags set or clear: it must tell them apart by bits 12 to 15 alone,
// and leave the caller's registers, flags and stack as they were.
TEST(CpuCheck, TellsEachProcessorAndKeepsTheCallersState) {
    struct Case {
        Processor processor;
        uint8_t expected;
    };
    for (Case c : {Case{Processor::i8086, 0}, Case{Processor::i286, 2}, Case{Processor::i386, 3}}) {
        for (uint32_t flags : {0x0002u, 0x0202u, 0x0AD7u, 0x7202u}) {
            SCOPED_TRACE(testing::Message() << "processor " << static_cast<int>(c.processor) << ", flags " << flags);
            Outcome outcome = runCheck(c.processor, flags);
            EXPECT_TRUE(outcome.halted);
            EXPECT_EQ(outcome.cpuClass, c.expected);
            EXPECT_EQ(outcome.ebx, 0x11112222u);
            EXPECT_EQ(outcome.ecx, 0x33334444u);
            EXPECT_EQ(outcome.esp, kStackTop);
            EXPECT_EQ(outcome.flags, flags & 0xFFF);
            EXPECT_EQ(outcome.high, heldFlags(c.processor, static_cast<uint16_t>(flags)) & 0xF000);
        }
    }
}

}  // namespace

namespace {

// The whole stub from its first byte, with the BIOS's teletype (int 10h, AH = 0Eh)
// written down and the memory size (int 12h), its first step on a 386, ending the run.
struct StubRun {
    std::string shown;
    bool wentOn = false;
};

int biosCall(x86emu_t* emu, u8 number, unsigned) {
    StubRun& stub = *static_cast<StubRun*>(static_cast<Run*>(emu->_private)->host);
    if (number == 0x10 && emu->x86.R_AH == 0x0E) {
        stub.shown += static_cast<char>(emu->x86.R_AL);
        return 1;
    }
    if (number == 0x12) stub.wentOn = true;
    x86emu_stop(emu);
    return 1;
}

TEST(CpuCheck, TheStubSaysInOneLineThatItNeedsA386AndHaltsOnOlderProcessors) {
    struct Case {
        Processor processor;
        bool wentOn;
        std::string shown;
    };
    for (const Case& c :
         {Case{Processor::i8086, false, "This intro needs a 386 or later processor: this PC is halted."},
          Case{Processor::i286, false, "This intro needs a 386 or later processor: this PC is halted."},
          Case{Processor::i386, true, ""}}) {
        SCOPED_TRACE(testing::Message() << "processor " << static_cast<int>(c.processor));
        StubRun stub;
        Emulator machine(c.processor, 0x0202, readFile(LITTLEINTRO_STUB), kStubAddress);
        machine.cpu.host = &stub;
        x86emu_set_intr_handler(machine.emu, biosCall);
        machine.run();
        EXPECT_EQ(stub.shown, c.shown);
        EXPECT_EQ(stub.wentOn, c.wentOn);
        if (!c.wentOn) {
            EXPECT_EQ(x86emu_read_byte(machine.emu, machine.emu->x86.R_CS_BASE + machine.emu->x86.R_IP - 1), 0xF4)
                << "stopped at a hlt";
        }
    }
}

}  // namespace
