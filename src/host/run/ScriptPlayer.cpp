/*
 * Plays a script into the emulated machine, read by read. onRead() looks for a stop signal, then
 * at the limit, then sets the port and last makes the captures, noting in captured_ how far they
 * got. finish() holds the script's captures against that number.
 */
#include "host/run/ScriptPlayer.h"

#include "host/run/CaptureSink.h"
#include "host/run/StopSignals.h"
#include "host/run/Tell.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

void ScriptPlayer::onRead(PcMachine& machine, FrameMaker& frames) const {
    stopIfSignalled();
    uint64_t read = machine.keyboardReads;
    // The read numbered maxReads_ is still played; the one after it stops the run.
    if (read > maxReads_) {
        // A run with no key stays on the title, which waits for SPACE: say how to go on.
        std::string hint = script_.keys.empty() ? ": no key was scripted, and the title waits for SPACE (try " +
                                                      noKeysHint_ + "--keys 5=39,6=B9,20=01,25=81,125=01)"
                                                : "";
        throw RunStopped{kStatusReadLimit,
                         "the intro has not ended after " + std::to_string(maxReads_) + " keyboard reads" + hint};
    }
    // After a restart at read 125, read 130 looks up key 5. A read with no entry leaves the port
    // as it was.
    auto key = script_.keys.find(read - keysFrom_);
    if (key != script_.keys.end()) machine.keyboardPort = key->second;
    if (captures_ != nullptr) capture(machine, frames);
}

void ScriptPlayer::capture(const PcMachine& machine, FrameMaker& frames) const {
    uint64_t read = machine.keyboardReads;
    for (const Capture& snapshot : script_.snapshots) {
        if (snapshot.read == read) captures_->snapshot(snapshot, toRgb(frames.at(machine.vga, read)));
    }
    for (const Capture& dump : script_.dumps) {
        if (dump.read == read) captures_->dump(dump, machine.vga.dump());
    }
    // Set last, so that a read whose capture throws does not count as done.
    captured_ = read;
}

int ScriptPlayer::finish(int status) const {
    // A run that failed or was stopped has said so already.
    if (status != 0) return status;
    std::string owed;
    for (const auto* captures : {&script_.snapshots, &script_.dumps}) {
        for (const Capture& capture : *captures) {
            if (capture.read <= captured_) continue;
            owed += (owed.empty() ? "" : ", ") + capture.path + " (read " + std::to_string(capture.read) + ")";
        }
    }
    if (owed.empty()) return status;
    tell(owed + " not written: the run ended at read " + std::to_string(captured_));
    return 1;
}
