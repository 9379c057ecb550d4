#pragma once

struct RecordingOptions;
struct RunOptions;
struct WindowOptions;

// The window, from the module built beside littleintro (littleintro-window.so, at
// LITTLEINTRO_WINDOW_MODULE from the program's own folder): loaded only now, so
// that headless runs never map SDL. The module runs on the program's own code and
// state. Where the module or a library it needs is missing, or the module is of
// another build, one line says so on stderr and the status is 2.
int runWindowFromModule(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording);
