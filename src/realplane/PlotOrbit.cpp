/*
 * Iterates the map from the origin, passing each new point both to the bitmap and to the next
 * step.
 */
#include "realplane/PlotOrbit.h"

#include "realplane/FixedSqrt.h"
#include "realplane/RealPlaneLoop.h"

OrbitPoint orbitStep(OrbitPoint point, Fixed824 a, Fixed824 b, Fixed824 c) {
    uint32_t root = fixedSqrt(magnitude(wrapSub(roundedProduct(b, point.x), c)));
    // x = 0 takes the subtracting branch, so a frame's first point is (−√|c|, a).
    Fixed824 x =
        point.x >= 0 ? wrapSub(point.y, static_cast<Fixed824>(root)) : wrapAdd(point.y, static_cast<Fixed824>(root));
    return {x, wrapSub(a, point.x)};
}

void plotOrbit(OrbitBitmap bitmap, Fixed824 a, Fixed824 b, Fixed824 c) {
    OrbitPoint point{0, 0};
    for (uint16_t i = 0; i < kOrbitPointsPerFrame; ++i) {
        point = orbitStep(point, a, b, c);
        bitmap.plotPoint(point.x, point.y);
    }
}
