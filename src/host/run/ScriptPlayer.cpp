#include "host/run/ScriptPlayer.h"

#include "host/run/CaptureSink.h"
#include "host/run/StopSignals.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

void ScriptPlayer::onRead(PcMachine& machine) const {
    stopIfSignalled();
    uint64_t read = machine.keyboardReads;
    if (read > maxReads_) {
        throw RunStopped{3, "the intro has not ended after " + std::to_string(maxReads_) + " keyboard reads"};
    }
    auto key = script_.keys.find(read);
    if (key != script_.keys.end()) machine.keyboardPort = key->second;
    if (captures_ != nullptr) capture(machine);
}

void ScriptPlayer::capture(const PcMachine& machine) const {
    uint64_t read = machine.keyboardReads;
    for (const Capture& snapshot : script_.snapshots) {
        if (snapshot.read == read) captures_->snapshot(snapshot, renderDisplay(machine.vga, read));
    }
    for (const Capture& dump : script_.dumps) {
        if (dump.read == read) captures_->dump(dump, machine.vga.dump());
    }
}
