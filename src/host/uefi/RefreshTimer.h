#pragma once
#include <cstdint>

#include "host/run/ModePace.h"
#include "host/uefi/Firmware.h"

// One read of the keyboard port to each refresh of the display in the mode shown, by
// a periodic timer of the boot services. The firmware's timer ticks more coarsely
// than a refresh (10 ms is usual), so single waits are uneven while the rate over a
// second is the mode's; a read that comes after its tick has passed does not wait.
class RefreshTimer {
public:
    explicit RefreshTimer(const ModePace& pace);
    ~RefreshTimer();
    RefreshTimer(const RefreshTimer&) = delete;
    RefreshTimer& operator=(const RefreshTimer&) = delete;

    // Waits for the tick of this read.
    void wait(uint8_t mode);

private:
    const ModePace& pace_;
    EFI_EVENT tick_ = nullptr;
    uint8_t mode_ = 0xFF;
};
