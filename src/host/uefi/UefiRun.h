#pragma once
#include <cstdint>
#include <memory>

#include "host/keyboard/KeyboardQueue.h"
#include "host/run/ModePace.h"
#include "host/uefi/KeyInput.h"
#include "host/uefi/RefreshTimer.h"
#include "host/uefi/Screen.h"
#include "platform/emulated/FrameMaker.h"
#include "platform/emulated/PcMachine.h"

// The intro on the firmware's screen, again and again: each run on a machine of its
// own, then the end line until a key (another run) or ESC (back to the firmware).
//
// At each read of the keyboard port: the frame of the read is shown, the read waits
// for its refresh, and the presses that came are put in the keyboard's line, each as
// its make code and then its break code, which comes to the port once a read has
// seen the make (UEFI tells of presses only, as a tap on the page does).
class UefiRun {
public:
    // `started` is the stamp of the application's start; `report` tells the figures
    // of each run on the console at its end.
    UefiRun(Screen& screen, KeyInput& keys, uint64_t started, bool report);

    // Returns when ESC has been pressed at the end line.
    void untilLeft();

    // The host's part of a read (PcMachine::onKeyboardRead).
    void operator()(PcMachine& machine);

private:
    struct ModeFigures {
        uint64_t reads = 0;
        uint64_t first = 0, last = 0;  // stamps
        uint64_t waited = 0;           // stamps spent waiting for the refresh
    };

    void runOnce();
    bool againAfterEnd();
    void showAndWait(PcMachine& machine);
    ModeFigures* figuresOf(uint8_t mode);
    void tellFigures();

    Screen& screen_;
    KeyInput& keys_;
    ModePace pace_;
    RefreshTimer timer_;
    KeyboardQueue queue_;
    std::unique_ptr<PcMachine> machine_;
    std::unique_ptr<FrameMaker> frames_;
    uint64_t started_;
    bool report_;
    uint64_t firstFrame_ = 0;
    ModeFigures first_, second_;
};
