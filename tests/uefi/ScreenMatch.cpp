// Which read of littleintro's own run a UEFI screen shows: the intro is run over
// the emulated PC with a script, as the headless runner does, and from read FIRST to
// read LAST each frame is scaled to the screen's size by the window's scaler (as the
// UEFI application scales it) and compared with the screen, a binary PPM (P6) as
// QEMU's screendump writes it. With --end the script must end the intro, and FIRST
// and LAST count the reads of the end line after it, from the intro's last read.
// Prints the first read whose picture is the screen and exits 0; exits 1 if none is.
//
// Usage: uefi_screen_match SCREEN.ppm KEYS MM:SS FIRST LAST [--end]
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "host/run/IntroRun.h"
#include "host/run/RunOptions.h"
#include "host/run/RunStopped.h"
#include "host/run/Script.h"
#include "host/run/ScriptPlayer.h"
#include "host/scaling/FrameScaler.h"
#include "host/uefi/EndLine.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

namespace {

struct Screen {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool readPpm(const char* path, Screen& screen) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> screen.width >> screen.height >> maximum;
    in.get();
    if (!in || magic != "P6" || maximum != 255 || screen.width <= 0 || screen.height <= 0) return false;
    screen.rgb.resize(size_t(3) * screen.width * screen.height);
    return bool(in.read(reinterpret_cast<char*>(screen.rgb.data()), std::streamsize(screen.rgb.size())));
}

bool same(const std::vector<uint32_t>& frame, const Screen& screen) {
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint8_t* p = &screen.rgb[3 * i];
        if (frame[i] != (uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2])) return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool end = argc == 7 && std::strcmp(argv[6], "--end") == 0;
    Screen screen;
    if ((argc != 6 && !end) || !readPpm(argv[1], screen)) {
        std::fprintf(stderr, "usage: uefi_screen_match SCREEN.ppm KEYS MM:SS FIRST LAST [--end]\n");
        return 2;
    }
    Script script;
    try {
        script.keys = parseKeys(argv[2]);
        script.clock = parseClock(argv[3]);
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "uefi_screen_match: %s\n", error.message.c_str());
        return 2;
    }
    uint64_t first = std::stoull(argv[4]), last = std::stoull(argv[5]);
    auto machine = std::make_unique<PcMachine>();
    machine->clock.fixed = script.clock;
    FrameMaker frames;
    FrameScaler scaler;
    uint64_t found = 0;
    auto compare = [&](PcMachine& pc) {
        if (pc.keyboardReads < first || pc.keyboardReads > last) return;
        scaler.update(frames.at(pc.vga, pc.keyboardReads), screen.width, screen.height, ScaleFilter::Sharp);
        if (same(scaler.frame(), screen)) found = pc.keyboardReads;
    };
    ScriptPlayer player(script, kDefaultMaxReads, nullptr);
    auto host = [&](PcMachine& pc) {
        player.onRead(pc, frames);
        if (end) return;
        compare(pc);
        if (found != 0 || pc.keyboardReads >= last) throw RunStopped{0, ""};
    };
    machine->onKeyboardRead(host);
    if (runIntro(*machine) != 0) return 2;
    if (end) {
        first += machine->keyboardReads;
        last += machine->keyboardReads;
        showEndLine(machine->vga);
        while (found == 0 && machine->keyboardReads < last) {
            ++machine->keyboardReads;
            compare(*machine);
        }
    }
    if (found == 0) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(found));
    return 0;
}
