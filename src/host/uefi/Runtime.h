#pragma once
#include "host/uefi/Firmware.h"

// What the compiler and the C++ library's headers expect of a runtime, over the boot
// services: memcpy and its kin, operator new and delete from the firmware's pool,
// the two mathematical functions the pace uses, and the library's error paths,
// which end the application with a line (there are no exceptions here).
void startRuntime(EFI_HANDLE image, EFI_SYSTEM_TABLE* system);

// Ends the application at once with a line on the console.
[[noreturn]] void giveUp(const char16_t* why);
