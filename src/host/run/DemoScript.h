#pragma once
#include <cstdint>
#include <map>

#include "host/run/ModePace.h"

// The built-in showing (--demo): the keys a viewer would press, as a key script.
// The title stays for 3 s; the first routine flows for 4 s, is frozen with SPACE
// for 2 s and let go again for 3 s; ESC, and the second routine runs for 10 s
// before ESC ends it. Each key is held for a few reads, as fingers do. Read numbers
// are counted at the pace chosen: one read a refresh (70.086 Hz for the title and
// the first routine, 59.94 Hz for the second), or the fixed rate.
std::map<uint64_t, uint8_t> demoKeys(const ModePace& pace);
