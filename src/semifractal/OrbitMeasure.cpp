#include "semifractal/OrbitMeasure.h"

namespace {

// One step of v ← r·v·(1 − v): the new value is the upper half of wave·rate; the
// change is added to the sum.
inline uint16_t logisticStep(const WaveTable& table, uint16_t v, uint16_t rate, uint32_t& sum) {
    uint16_t next = static_cast<uint16_t>((static_cast<uint32_t>(table.waveAt(v)) * rate) >> 16);
    sum += next > v ? next - v : v - next;
    return next;
}

}  // namespace

uint32_t orbitMeasure(const WaveTable& table, uint16_t rateA, uint16_t rateB, uint16_t start) {
    uint16_t v = start;
    uint32_t sum = 0;
    for (int pass = 0; pass < 3; ++pass) {
        v = logisticStep(table, v, rateA, sum);
        v = logisticStep(table, v, rateB, sum);
        v = logisticStep(table, v, rateA, sum);
        v = logisticStep(table, v, rateB, sum);
        v = logisticStep(table, v, rateB, sum);
        v = logisticStep(table, v, rateB, sum);
    }
    return sum;
}
