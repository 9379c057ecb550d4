#pragma once
#include <optional>
#include <string>

struct RecordingOptions;
struct RunOptions;
struct WindowOptions;

// The one function of littleintro-window.so, by the name littleintro looks up:
// runWindow, for a program that loaded the module at run time.
inline constexpr const char* kWindowEntryName = "littleintroRunWindow";
using WindowEntry = int (*)(const RunOptions* run, const WindowOptions* window, const RecordingOptions* recording);
