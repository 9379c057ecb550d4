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
