#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/run/ScriptPlayer.h"
#include "platform/emulated/PcMachine.h"
#include "tools/harness/InstructionProfile.h"

struct x86emu_s;

// A 386 in real mode (libx86emu) running a .COM over the emulated PC that the native
// build uses. The harness is DOS and the VGA BIOS for it: int 21h functions 4Ah, 48h,
// 49h and 4Ch over PcMachine::memory, int 10h functions 00h and 1012h over the Vga.
// The CPU's view of the hardware:
//   A0000–AFFFF  Vga::writeA000 / readA000 (the mode-13h frame or the planes)
//   B8000–BFFFF  Vga::text
//   port 60h     the keyboard port, read through PcMachine::onKeyboardRead,
//                exactly as EmulatedPlatform reads it
//   ports 70h/71h  CmosClock;  3C4h/3C5h  the sequencer's map mask
// int 20h, the older way for a .COM to end, ends it as int 21h 4Ch does. Any other
// port, interrupt or fault stops the run as a fault.
//
// The instruction count takes each iteration of a rep-prefixed string instruction
// as one instruction (a rep stosw of 32,000 words counts 32,000), where the emulator
// counts the whole instruction once. A program that goes on for `readLimit`
// instructions without reading the keyboard port is stopped with status 3, and one
// that a stop signal has come to with 128 + the signal, between any two
// instructions: a rep string instruction runs in slices of at most kRepeatSlice
// iterations, and no more than the limit leaves, each a step of its own, so that
// neither waits for four thousand million iterations. As on a 386 in real mode, a
// 32-bit offset of a string instruction beyond its segment's 64 KiB is a fault.
class Machine386 {
public:
    static constexpr uint16_t kPspSegment = 0x0800;

    struct Exit {
        const char* endedThrough = nullptr;  // "int 21h 4Ch" or "int 20h", once the program has ended
        std::optional<RunStopped> stopped;   // by the script
        std::string fault;                   // anything the program must never do
    };

    // Counts of what the program asked of DOS and the display.
    struct ProgramRequests {
        bool resizeAsked = false;
        bool allocationAsked = false;
        bool freedTheBlock = false;
        uint64_t displayWrites = 0;
        std::vector<uint8_t> modesSet;
    };

    static constexpr uint64_t kDefaultReadLimit = 20'000'000;
    static constexpr uint32_t kRepeatSlice = 0x10000;

    Machine386(PcMachine& pc, const std::vector<uint8_t>& program, uint64_t readLimit = kDefaultReadLimit);
    ~Machine386();
    Machine386(const Machine386&) = delete;
    Machine386& operator=(const Machine386&) = delete;

    Exit run();
    uint64_t instructions() const;
    // Counts each instruction run, and its work, in `profile` from now on.
    void countInstructions(InstructionProfile& profile) { profile_ = &profile; }
    const ProgramRequests& requests() const { return requests_; }

private:
    static unsigned memio(x86emu_s* emu, uint32_t address, uint32_t* value, unsigned type);
    static int interrupt(x86emu_s* emu, uint8_t number, unsigned type);
    static int beforeInstruction(x86emu_s* emu);
    void countRepeats();
    void profileInstruction();
    bool mustStop();
    void sliceRepeat(uint32_t start, uint32_t most);
    uint32_t iterationsAllowed(uint8_t opcode, bool operand32, bool address32);
    void end(const char* how);

    uint8_t readByte(uint32_t address);
    void writeByte(uint32_t address, uint8_t value);
    uint32_t portIn(uint32_t port);
    void portOut(uint32_t port, uint32_t value, unsigned bytes);
    void dosService();
    void videoService();
    void stop(std::string fault);

    PcMachine& pc_;
    x86emu_s* emu_;
    std::vector<uint8_t> ram_;
    uint8_t cmosIndex_ = 0;
    uint8_t sequencerIndex_ = 0;
    uint16_t blockSegment_ = 0;
    ProgramRequests requests_;
    Exit exit_;
    uint64_t readLimit_;
    uint64_t lastRead_ = 0;         // the count at the last keyboard read
    uint64_t extraIterations_ = 0;  // rep iterations beyond the one the emulator counts
    bool repeating_ = false;        // the instruction under way is a rep string instruction
    bool repeatCount32_ = false;    // its count is ECX, not CX
    uint32_t repeatCountBefore_ = 0;
    bool repeatConditional_ = false;    // cmps or scas: the flags may end it early
    bool repeatWhileEqual_ = false;     // rep/repe (F3h) rather than repne (F2h)
    uint32_t repeatLeft_ = 0;           // iterations held back for the slices to come
    uint32_t repeatStart_ = 0;          // the offset of its first prefix, to run it again
    std::optional<uint32_t> resumeAt_;  // where run() starts the emulator again
    InstructionProfile* profile_ = nullptr;
    uint16_t offset_ = 0;                  // the instruction under way
    std::optional<uint16_t> fallThrough_;  // where it goes on if it is a branch not taken
};
