/*
 * Answers register reads from the preset time when one is held, otherwise from the host's local
 * time, taken anew at each read.
 */
#include "platform/emulated/CmosClock.h"

#include <ctime>

namespace {

// Two digits at most, one a nibble: 47 gives 4 << 4 | 7, which is 47h.
uint8_t toBcd(int value) { return static_cast<uint8_t>((value / 10) << 4 | (value % 10)); }

}  // namespace

uint8_t CmosClock::read(uint8_t index) const {
    if (fixed) {
        if (index == 0x00) return fixed->seconds;
        if (index == 0x02) return fixed->minutes;
        return 0;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    switch (index) {
        case 0x00:
            return toBcd(local.tm_sec > 59 ? 59 : local.tm_sec);  // a leap second reads 59
        case 0x02:
            return toBcd(local.tm_min);
        default:
            return 0;
    }
}
