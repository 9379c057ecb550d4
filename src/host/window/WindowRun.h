#pragma once

#include <optional>
#include <string>

struct RecordingOptions;
struct RunOptions;
struct WindowOptions;

// The intro in an SDL window, as the DOS program shows it on a VGA monitor: real
// keys drive the keyboard port, the pace is the monitor's refresh, and a script
// (--keys, --snapshot, --dump, --max-reads) may run on top. Closing the window ends
// the run with status 0. Returns the exit status.
int runWindow(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording);
