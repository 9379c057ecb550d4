#pragma once

struct HostOptions;

// The intro with no display: the script drives the keyboard port, the clock is
// fixed or local, and nothing waits. Returns the exit status.
int runHeadless(const HostOptions& options);
