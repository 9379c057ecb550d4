#pragma once
#include <cstdint>

#include "platform/emulated/CmosClock.h"
#include "platform/emulated/DosMemory.h"
#include "platform/emulated/Vga.h"

// The PC that stands behind PcPlatform on hosts without DOS: memory, the VGA, the
// keyboard port and the clock, all open to inspection.
//
// The intro never waits; it reads the keyboard port in every loop. So a host lives
// in the function given to `onKeyboardRead`: called at each read of port 60h, after
// the read count has gone up and before the port's byte is taken, it may change the
// port (a script or real keys), save pictures, keep the pace, or end the run by
// throwing.
struct PcMachine {
    DosMemory memory;
    Vga vga;
    CmosClock clock;
    uint8_t keyboardPort = 0x9C;  // Enter's break code, as after typing the command
    uint64_t keyboardReads = 0;
    bool terminated = false;
    // The host's part of a read: a plain function and the object it acts on, not a
    // std::function, so that the read stays a short chain of direct calls that the
    // browser build can suspend and resume in the middle (asyncify).
    void (*beforeKeyboardRead)(void* host, PcMachine& machine) = nullptr;
    void* readHost = nullptr;

    // The screen as DOS leaves it when the intro is started: the command on the
    // first row, the cursor below it.
    PcMachine();

    // Calls host(machine) at each read from now on; `host` (a lambda, say) must
    // outlive the run.
    template <class Host>
    void onKeyboardRead(Host& host) {
        readHost = &host;
        beforeKeyboardRead = [](void* self, PcMachine& machine) { (*static_cast<Host*>(self))(machine); };
    }

    // One read of port 60h: counts it, lets the host act, then gives the port's byte.
    uint8_t readKeyboardPort();
};

// Thrown by terminate(): the program has ended through DOS function 4Ch.
struct ProgramTerminated {};
