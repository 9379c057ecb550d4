/*
 * Paces its caller with one periodic firmware timer event, created in the constructor, armed by
 * the first wait in a mode and closed in the destructor.
 */
#include "host/uefi/RefreshTimer.h"

#include "host/uefi/Runtime.h"

namespace {
constexpr double kTimerUnitsPerSecond = 10'000'000;  // the boot services count in 100 ns
}

RefreshTimer::RefreshTimer(const ModePace& pace) : pace_(pace) {
    if (firmware()->BootServices->CreateEvent(EVT_TIMER, 0, nullptr, nullptr, &tick_) != EFI_SUCCESS) {
        giveUp(u"littleintro: the firmware gives no timer");
    }
}

RefreshTimer::~RefreshTimer() { firmware()->BootServices->CloseEvent(tick_); }

void RefreshTimer::wait(uint8_t mode) {
    EFI_BOOT_SERVICES* boot = firmware()->BootServices;
    // Set only when the mode changes, since setting it at each read would start the period afresh.
    if (mode != mode_) {
        mode_ = mode;
        auto period = static_cast<UINT64>(ticksAt(pace_.secondsPerRead(mode), kTimerUnitsPerSecond));
        boot->SetTimer(tick_, TimerPeriodic, period);
    }
    UINTN index = 0;
    boot->WaitForEvent(1, &tick_, &index);
}
