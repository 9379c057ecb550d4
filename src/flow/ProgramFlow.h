#pragma once

class PcPlatform;

// The program from entry to exit: the memory block, the three phases in order with
// the key waits between them, and the one way out through text mode.
struct ProgramFlow {
    [[noreturn]] static void run(PcPlatform& platform);
};
