#pragma once

#include "common/Fixed824.h"
#include "realplane/OrbitBitmap.h"

// The points of one frame: from (0, 0), 3,000 times orbitStep with a, b and c, each
// new point set in the bitmap (plotPoint). The origin itself is not plotted. Hosts
// build this file's portable form (PlotOrbit.cpp); DOS builds it in 386 assembly
// (platform/dos/PlotOrbit386.cpp), which the harness's dumps hold to the same pixels.
void plotOrbit(OrbitBitmap bitmap, Fixed824 a, Fixed824 b, Fixed824 c);
