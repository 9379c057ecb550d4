#pragma once
#include <cstdint>
#include <functional>

#include "platform/emulated/CmosClock.h"
#include "platform/emulated/DosMemory.h"
#include "platform/emulated/Vga.h"

// The PC that stands behind PcPlatform on hosts without DOS: memory, the VGA, the
// keyboard port and the clock, all open to inspection.
//
// The intro never waits; it reads the keyboard port in every loop. So a host lives
// in `beforeKeyboardRead`: called at each read of port 60h, after the read count has
// gone up and before the port's byte is taken, it may change the port (a script or
// real keys), save pictures, keep the pace, or end the run by throwing.
struct PcMachine {
    DosMemory memory;
    Vga vga;
    CmosClock clock;
    uint8_t keyboardPort = 0x9C;  // Enter's break code, as after typing the command
    uint64_t keyboardReads = 0;
    bool terminated = false;
    std::function<void(PcMachine&)> beforeKeyboardRead;

    // The screen as DOS leaves it when the intro is started: the command on the
    // first row, the cursor below it.
    PcMachine();

    // One read of port 60h: counts it, lets the host act, then gives the port's byte.
    uint8_t readKeyboardPort();
};

// Thrown by terminate(): the program has ended through DOS function 4Ch.
struct ProgramTerminated {};
