#pragma once
#include <cstdint>
#include <optional>

// The real-time clock's registers in their usual BCD setting: 00h seconds, 02h
// minutes, 04h hours. From local time, or fixed for repeatable runs.
struct CmosClock {
    struct Time {
        uint8_t minutes;  // BCD
        uint8_t seconds;  // BCD
    };
    std::optional<Time> fixed;

    uint8_t read(uint8_t index) const;
};
