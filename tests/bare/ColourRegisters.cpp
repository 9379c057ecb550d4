// The 256 colour registers as littleintro's emulated PC holds them in the first
// routine (after SPACE on the title), written to a file as 768 six-bit values, red,
// green and blue: the reference for the VGA's own registers in the bare PC's test.
// Usage: bare_colour_registers FILE
#include <cstdio>

#include "host/run/IntroRun.h"
#include "host/run/ProgramStart.h"
#include "host/run/RunStopped.h"
#include "platform/emulated/PcMachine.h"

int main(int argc, char** argv) {
    startProgram("bare_colour_registers");
    if (argc != 2) {
        std::fprintf(stderr, "usage: bare_colour_registers FILE\n");
        return 2;
    }
    PcMachine machine;
    auto host = [&](PcMachine& pc) {
        if (pc.keyboardReads == 1) pc.keyboardPort = 0x39;
        if (pc.keyboardReads == 2) pc.keyboardPort = 0xB9;
        if (pc.keyboardReads < 4) return;
        std::FILE* file = std::fopen(argv[1], "wb");
        bool written = file && std::fwrite(pc.vga.dac.data(), pc.vga.dac.size(), 1, file) == 1;
        if (file && std::fclose(file) != 0) written = false;
        throw RunStopped{written ? 0 : 1, written ? "" : "cannot write the colour registers"};
    };
    machine.onKeyboardRead(host);
    return runIntro(machine);
}
