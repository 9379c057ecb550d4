// The local time of day from the C library, for hosts that have one.
#include <ctime>

#include "platform/emulated/CmosClock.h"

LocalTime localTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_min, local.tm_sec};
}
