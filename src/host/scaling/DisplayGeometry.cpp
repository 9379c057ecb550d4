/*
 * Maps each target pixel of one axis to one or two source pixels and a blend weight out of 256,
 * multiplying in 64 bits.
 */
#include "host/scaling/DisplayGeometry.h"

#include <algorithm>

std::vector<Tap> axisTaps(int source, int target, ScaleFilter filter) {
    std::vector<Tap> taps(std::max(0, target));
    int multiple = filter == ScaleFilter::Sharp ? wholeMultiple(source, target) : 1;
    int64_t scaled = int64_t{source} * multiple;  // the nearest-scaled size
    for (int i = 0; i < target; ++i) {
        if (filter == ScaleFilter::Nearest) {
            int pixel = static_cast<int>(int64_t{i} * source / target);
            taps[i] = {pixel, pixel, 0};
            continue;
        }
        // The centre of target pixel i, in 1/256ths of a scaled pixel, less half a pixel.
        int64_t position = (2 * int64_t{i} + 1) * scaled * 256 / (2 * int64_t{target}) - 128;
        // Linear from 2 to 4: pixel 0 falls at -64 and is clamped to 0, pixel 1 at 64, so it takes
        // 64/256 of source pixel 1.
        position = std::clamp<int64_t>(position, 0, (scaled - 1) * 256);
        int64_t low = position >> 8;
        int64_t high = std::min(low + 1, scaled - 1);
        int first = static_cast<int>(low / multiple);
        int second = static_cast<int>(high / multiple);
        // Neighbours within the same enlarged source pixel have one colour, so no blend is needed.
        uint16_t weight = first == second ? 0 : static_cast<uint16_t>(position & 255);
        taps[i] = {first, weight == 0 ? first : second, weight};
    }
    return taps;
}
