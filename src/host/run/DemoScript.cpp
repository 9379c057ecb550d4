#include "host/run/DemoScript.h"

#include <algorithm>

#include "common/ScanCode.h"
#include "host/run/ModePace.h"

namespace {

constexpr uint64_t kHeldReads = 5;

struct Step {
    double seconds;  // how long to wait before pressing
    uint8_t mode;    // the mode whose pace counts the wait
    uint8_t key;     // make code
    bool released;   // let go after kHeldReads
};

constexpr Step kSteps[] = {
    {3.0, 0x03, kSpaceMake, true},  // read the title
    {4.0, 0x13, kSpaceMake, true},  // watch the flow, then freeze it
    {2.0, 0x13, kSpaceMake, true},  // look at the frozen picture, then let it flow
    {3.0, 0x13, kEscMake, true},    // on to the second routine
    {10.0, 0x12, kEscMake, false},  // watch it, then leave
};

}  // namespace

std::map<uint64_t, uint8_t> demoKeys(const ModePace& pace) {
    std::map<uint64_t, uint8_t> keys;
    uint64_t read = 1;
    for (const Step& step : kSteps) {
        // At least one read apart, so that at the slowest pace no key lands on another.
        read += static_cast<uint64_t>(std::max<int64_t>(1, ticksAt(step.seconds, pace.chosenRate(step.mode))));
        keys[read] = step.key;
        if (step.released) {
            read += kHeldReads;
            keys[read] = static_cast<uint8_t>(step.key | kBreakBit);
        }
    }
    return keys;
}
