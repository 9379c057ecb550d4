/*
 * Moves a parameter one step in its current direction and turns it round at a limit.
 */
#include "realplane/DriftingParameter.h"

void stepParameter(DriftingParameter& p) {
    if (p.movingUp) {
        Fixed824 next = wrapAdd(p.value, p.step);
        // As unsigned, a negative sum is at least 2^31, so it reaches any limit below that.
        if (static_cast<uint32_t>(next) >= p.upperLimit) {
            next = wrapSub(p.value, p.offsetAfterUpper);
            p.movingUp = false;
        }
        p.value = next;
    } else {
        Fixed824 next = wrapSub(p.value, p.step);
        if (static_cast<uint32_t>(next) < p.lowerLimit) {
            next = wrapAdd(p.value, p.offsetAfterLower);
            p.movingUp = true;
        }
        p.value = next;
    }
}
