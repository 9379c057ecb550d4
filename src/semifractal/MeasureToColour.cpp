/*
 * Scales a measure to a palette index: 7394 gives q = 168, index 1.
 */
#include "semifractal/OrbitMeasure.h"

uint8_t measureToColour(uint32_t measure) {
    uint32_t t = measure >= 4706 ? measure - 4706 : 0;
    uint32_t q = (t >> 4) & 0xFFFF;
    return static_cast<uint8_t>((q * 50000) >> 23);
}
