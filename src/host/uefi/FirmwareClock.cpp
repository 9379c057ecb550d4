// The local time of day from the firmware's real-time clock (its runtime service).
#include "host/uefi/Firmware.h"
#include "platform/emulated/CmosClock.h"

LocalTime localTime() {
    EFI_TIME now{};
    if (firmware()->RuntimeServices->GetTime(&now, nullptr) != EFI_SUCCESS) return {0, 0};
    return {now.Minute, now.Second};
}
