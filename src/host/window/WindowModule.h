#pragma once
#include <cstdint>

struct RecordingOptions;
struct RunOptions;
struct WindowOptions;

// The one symbol of littleintro-window.so that littleintro looks up: which build
// the module belongs to, and its door. The module takes everything under the
// window from the program that loads it (its rooms, their state), so it runs only
// in the build it was made with: littleintro checks `interface` and `version`
// first and refuses any other. Those two fields stay first, as they are, in every
// build.
struct WindowModuleEntry {
    uint32_t interface;   // kWindowInterface of the module's build
    const char* version;  // LITTLEINTRO_VERSION of the module's build
    // runWindow (WindowRun.h), for the program that loaded the module.
    int (*run)(const RunOptions& run, const WindowOptions& window, const RecordingOptions& recording);
};

inline constexpr const char* kWindowEntryName = "littleintroWindowEntry";
// Counts the changes of what the program and the module hand each other (this
// entry, RunOptions, WindowOptions, RecordingOptions): one more at each.
inline constexpr uint32_t kWindowInterface = 2;
