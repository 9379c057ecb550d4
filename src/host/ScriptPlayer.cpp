/*
 * Acts on the machine's own count of keyboard reads: stops past the limit, sets the port, then
 * writes the captures due. The player keeps no progress of its own.
 */
#include "host/ScriptPlayer.h"

#include "host/OutputFile.h"
#include "host/PngFile.h"
#include "platform/emulated/PcMachine.h"
#include "platform/emulated/VgaRenderer.h"

void ScriptPlayer::onRead(PcMachine& machine) const {
    uint64_t read = machine.keyboardReads;
    // With a limit of 10, read 10 is still played and read 11 stops the run.
    if (read > maxReads_) {
        throw RunStopped{3, "the intro has not ended after " + std::to_string(maxReads_) + " keyboard reads"};
    }
    auto key = script_.keys.find(read);
    // A read without an event leaves the port as it was.
    if (key != script_.keys.end()) machine.keyboardPort = key->second;
    capture(machine);
}

void ScriptPlayer::capture(const PcMachine& machine) const {
    uint64_t read = machine.keyboardReads;
    std::string reason;
    for (const Capture& snapshot : script_.snapshots) {
        if (snapshot.read == read && !writePng(snapshot.path, renderDisplay(machine.vga, read), reason)) {
            throw RunStopped{1, reason};
        }
    }
    for (const Capture& dump : script_.dumps) {
        if (dump.read == read && !writeFileAtomically(dump.path, machine.vga.dump(), reason)) {
            throw RunStopped{1, reason};
        }
    }
}
