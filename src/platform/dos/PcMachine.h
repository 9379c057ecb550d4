#pragma once

// On DOS the machine is the real one: PcPlatform reaches it through instructions and
// needs no state, so this is only the token that PcPlatform's constructor takes.
struct PcMachine {};
