#pragma once

#include <optional>
#include <string>

struct RunOptions;

// The intro with no display: the script drives the keyboard port, the clock is
// fixed or local, nothing waits, and `recordPath` (--record) records it all.
// Returns the exit status. The smallest front end: the template for a new one.
int runHeadless(const RunOptions& run, const std::optional<std::string>& recordPath);
