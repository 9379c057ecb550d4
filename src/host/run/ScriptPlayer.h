#pragma once
#include <cstdint>
#include <string>

#include "host/run/RunStopped.h"
#include "host/run/Script.h"

class CaptureSink;
class FrameMaker;
struct PcMachine;

// Plays a script against the emulated PC: at each read of the keyboard port it
// sets the port as scripted, then hands the snapshots and dumps asked for at that
// read to the sink. A snapshot is the run's own frame of that read (`frames`, the
// front end's FrameMaker), the one its window, page or recording shows. A run
// that reaches `maxReads` reads without ending stops with status 3; one that a
// stop signal has come to stops with 128 + the signal (StopSignals.h). Every front
// end plays its script here, so every one stops so.
class ScriptPlayer {
public:
    ScriptPlayer(Script script, uint64_t maxReads, CaptureSink* captures)
        : script_(std::move(script)), maxReads_(maxReads), captures_(captures) {}

    // At every read of the keyboard port; throws RunStopped.
    void onRead(PcMachine& machine, FrameMaker& frames) const;

    // The intro starts again (--loop) after `reads` reads: the keys are played again,
    // counted from there; snapshots, dumps and the read limit still count the reads
    // of the whole run.
    void startAgain(uint64_t reads) { keysFrom_ = reads; }

    // What else the runner offers a run that stops at the limit with no key scripted,
    // before --keys ("--demo, or ").
    void offerWithoutKeys(std::string offer) { noKeysHint_ = std::move(offer); }

    // At the end of a run: one that ended well (status 0) with snapshots or dumps
    // still owed, at reads it never reached, says which and ends with 1, since files
    // asked for are missing. Returns the run's status.
    int finish(int status) const;

private:
    void capture(const PcMachine& machine, FrameMaker& frames) const;

    Script script_;
    uint64_t maxReads_;
    CaptureSink* captures_;  // may be null when the script has no captures
    uint64_t keysFrom_ = 0;  // the reads before this round of the intro
    std::string noKeysHint_;
    mutable uint64_t captured_ = 0;  // the last read whose captures were all made
};
