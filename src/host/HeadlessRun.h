#pragma once

struct RecordingOptions;
struct RunOptions;

// The intro with no display: the script drives the keyboard port, the clock is
// fixed or local, nothing waits, and each --record file records its reads.
// Returns the exit status. The smallest front end: the template for a new one.
int runHeadless(const RunOptions& run, const RecordingOptions& recording);
