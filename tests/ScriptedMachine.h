#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "host/run/IntroRun.h"
#include "host/run/RunStopped.h"
#include "platform/emulated/PcMachine.h"

// The intro on an emulated PC with a key script, the display mode seen at each
// read, and raw display memory kept at chosen reads; it stops after `reads` reads.
struct ScriptedMachine {
    PcMachine machine;
    std::map<uint64_t, uint8_t> keys;
    std::set<uint64_t> dumpReads;
    uint64_t reads = 1000;

    std::vector<uint8_t> modeAtRead{0};  // index = read number
    std::map<uint64_t, std::vector<uint8_t>> dumps;

    // 0 when the intro ended by itself, 3 when stopped after `reads` reads.
    int run() {
        auto onRead = [this](PcMachine& m) {
            uint64_t read = m.keyboardReads;
            if (read > reads) throw RunStopped{3, ""};
            if (auto key = keys.find(read); key != keys.end()) m.keyboardPort = key->second;
            modeAtRead.push_back(m.vga.mode);
            if (dumpReads.count(read)) dumps[read] = m.vga.dump();
        };
        machine.onKeyboardRead(onRead);
        return runIntro(machine);
    }
};
