/*
 * Answers each register read from the fixed time if one is set, else from local time fetched anew.
 */
#include "platform/emulated/CmosClock.h"

namespace {

// Tens go in the high nibble, units in the low: 59 becomes 59h.
uint8_t toBcd(int value) { return static_cast<uint8_t>((value / 10) << 4 | (value % 10)); }

}  // namespace

uint8_t CmosClock::read(uint8_t index) const {
    if (fixed) {
        if (index == 0x00) return fixed->seconds;
        if (index == 0x02) return fixed->minutes;
        return 0;
    }
    LocalTime local = localTime();
    switch (index) {
        case 0x00:
            return toBcd(local.seconds > 59 ? 59 : local.seconds);  // a leap second reads 59
        case 0x02:
            return toBcd(local.minutes);
        default:
            return 0;
    }
}
