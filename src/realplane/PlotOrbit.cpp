#include "realplane/PlotOrbit.h"

#include "realplane/RealPlaneLoop.h"

void plotOrbit(OrbitBitmap bitmap, Fixed824 a, Fixed824 b, Fixed824 c) {
    OrbitPoint point{0, 0};
    for (uint16_t i = 0; i < kOrbitPointsPerFrame; ++i) {
        point = orbitStep(point, a, b, c);
        bitmap.plotPoint(point.x, point.y);
    }
}
