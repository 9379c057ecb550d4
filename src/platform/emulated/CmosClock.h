#pragma once
#include <cstdint>
#include <optional>

// The real-time clock's registers that the intro reads, in their usual BCD setting:
// 00h seconds, 02h minutes (any other reads 0). From local time, or fixed for
// repeatable runs. `index` is the register number, without the NMI bit of port 70h.
struct CmosClock {
    struct Time {
        uint8_t minutes;  // BCD
        uint8_t seconds;  // BCD
    };
    std::optional<Time> fixed;

    uint8_t read(uint8_t index) const;
};

// The host's local time of day, in binary (a leap second may read 60): from the C
// library's localtime_r (LocalTime.cpp), or from the UEFI firmware's GetTime, as
// the build links one or the other.
struct LocalTime {
    int minutes;
    int seconds;
};
LocalTime localTime();
