/*
 * Calibrates the counter against a Stall: 300,000,000 stamps in 100,000 µs, times 10, give 3e9.
 */
#include "host/uefi/Stopwatch.h"

#include "host/uefi/Firmware.h"

double stampsPerSecond() {
    constexpr UINTN kMicroseconds = 100'000;
    uint64_t before = stamp();
    firmware()->BootServices->Stall(kMicroseconds);
    return static_cast<double>(stamp() - before) * (1e6 / kMicroseconds);
}
