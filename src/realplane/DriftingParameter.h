#pragma once
#include <cstdint>

#include "common/Fixed824.h"

// A parameter that drifts back and forth between two limits (compared as unsigned
// values). A step that reaches the upper limit, or falls below the lower one, is
// replaced by the previous value minus or plus a fixed offset, and turns back; the
// replacement is not tested again.
struct DriftingParameter {
    Fixed824 value;
    Fixed824 step;
    uint32_t lowerLimit;  // inclusive
    uint32_t upperLimit;  // exclusive
    Fixed824 offsetAfterUpper;
    Fixed824 offsetAfterLower;
    bool movingUp;
};

void stepParameter(DriftingParameter& parameter);
