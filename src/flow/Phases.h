#pragma once

#include "flow/WorkBuffer.h"

class PcPlatform;
class KeyWatch;

// The title screen, until SPACE has been pressed and then let go.
void titlePhase(PcPlatform& platform);

// The first routine in mode 13h, until ESC.
void semiFractalPhase(PcPlatform& platform, KeyWatch& keyWatch, WorkBuffer workBuffer);

// The second routine in mode 12h on planes 1 to 3, until ESC.
void realPlanePhase(PcPlatform& platform, WorkBuffer workBuffer);
