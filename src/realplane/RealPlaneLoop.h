#pragma once

#include "common/Fixed824.h"
#include "realplane/DriftingParameter.h"
#include "realplane/OrbitBitmap.h"

class PcPlatform;

inline constexpr uint16_t kOrbitPointsPerFrame = 3000;

struct OrbitPoint {
    Fixed824 x;
    Fixed824 y;
};

struct RealPlaneParameters {
    DriftingParameter a;
    DriftingParameter b;
    DriftingParameter c;
};

// a, b and c from the clock: s = 8000h | (256·seconds + minutes), then a = 1024·s,
// b = 256·s, c = 128·s. a and c start moving up, b down.
RealPlaneParameters seedFromClock(PcPlatform& platform);

// x′ = y − sign(x)·√|b·x − c|, y′ = a − x, in wrapping 8.24 arithmetic.
// (Defined beside the loop of the points, PlotOrbit.cpp, where it is inlined.)
OrbitPoint orbitStep(OrbitPoint point, Fixed824 a, Fixed824 b, Fixed824 c);

// One frame: a, b and c step, the window is cleared, 3,000 points of the map from
// the origin are plotted, and the window is shown through the planar display.
void drawRealPlaneFrame(PcPlatform& platform, OrbitBitmap bitmap, RealPlaneParameters& parameters);

// The second routine, in mode 12h with planes 1 to 3 selected: 3,000 points of the
// map a frame while a, b and c drift, until the port reads ESC after a frame.
struct RealPlaneLoop {
    static void run(PcPlatform& platform, OrbitBitmap bitmap);
};
