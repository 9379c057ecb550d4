/*
 * Plays the intro round after round on one machine, with exceptions as the way out of a round.
 * ProgramTerminated ends the run or, with a loop, leads to startAgain() and another round.
 * RunStopped ends the run with the status it carries.
 */
#include "host/run/IntroRun.h"

#include <cstdio>

#include "flow/ProgramFlow.h"
#include "host/run/OptionValue.h"
#include "host/run/RunStopped.h"
#include "host/run/Script.h"
#include "host/run/ScriptPlayer.h"
#include "host/run/Tell.h"
#include "platform/PcPlatform.h"
#include "platform/emulated/PcMachine.h"

std::unique_ptr<PcMachine> newMachine(const Script& script) {
    auto machine = std::make_unique<PcMachine>();
    machine->clock.fixed = script.clock;
    return machine;
}

void startAgain(PcMachine& machine) {
    // Of the memory's state only the two refusals are carried over, so each round meets the same
    // ones.
    DosMemory fresh;
    fresh.refuseResize = machine.memory.refuseResize;
    fresh.refuseAllocation = machine.memory.refuseAllocation;
    machine.memory = std::move(fresh);
    machine.keyboardPort = 0x9C;
    machine.terminated = false;
}

int runIntro(PcMachine& machine, ScriptPlayer* loop) {
    for (uint64_t roundStart = machine.keyboardReads;; roundStart = machine.keyboardReads) {
        try {
            PcPlatform platform(machine);
            ProgramFlow::run(platform);
        } catch (const ProgramTerminated&) {
            // A round that never read the port (its memory refused) would only
            // repeat itself.
            if (loop == nullptr || machine.keyboardReads == roundStart) return 0;
        } catch (const RunStopped& stop) {
            if (!stop.message.empty()) tell(stop.message);
            return stop.status;
        }
        startAgain(machine);
        // keyboardReads is not reset between rounds, so the player is given the count at which the
        // next one begins.
        loop->startAgain(machine.keyboardReads);
    }
}
