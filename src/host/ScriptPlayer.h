#pragma once
#include <cstdint>
#include <string>

#include "host/Script.h"

struct PcMachine;

// Ends a run from inside the intro (at a port read): the exit status and a line
// for stderr.
struct RunStopped {
    int status;
    std::string message;
};

// Plays a script against the emulated PC: at each read of the keyboard port it
// sets the port as scripted, then saves the snapshots and dumps asked for at that
// read. A run that reaches `maxReads` reads without ending stops with status 3.
class ScriptPlayer {
public:
    ScriptPlayer(Script script, uint64_t maxReads) : script_(std::move(script)), maxReads_(maxReads) {}

    // For PcMachine::beforeKeyboardRead; throws RunStopped.
    void onRead(PcMachine& machine) const;

private:
    void capture(const PcMachine& machine) const;

    Script script_;
    uint64_t maxReads_;
};
