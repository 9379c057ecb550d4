#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/recording/RecordingOptions.h"
#include "host/run/RunOptions.h"
#include "host/run/Script.h"
#include "host/window/WindowOptions.h"

struct HostOptions {
    bool headless = false;
    RunOptions run;
    WindowOptions window;
    RecordingOptions recording;  // --record, each a file of the whole run or of a range of reads
    bool demo = false;           // --demo: the built-in showing's keys
};

// The command line, parsed: the options, or the exit status when the run must not
// start (0 after --help or --version, 2 on bad input) with what to print: the help
// or the version for stdout, or the one-line refusal for stderr ("littleintro:
// --scale: expected ..."), its control characters escaped. Parsing prints nothing
// and never exits.
struct ParsedOptions {
    std::optional<HostOptions> options;
    int exitStatus = 0;
    std::string message;
};

ParsedOptions parseOptions(int argc, const char* const* argv);

// --scale: N×640 by N×480.
constexpr int kMostScale = 8;
