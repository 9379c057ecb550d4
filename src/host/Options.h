#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/run/Script.h"
#include "host/run/RunOptions.h"
#include "host/window/WindowOptions.h"

struct HostOptions {
    bool headless = false;
    RunOptions run;
    WindowOptions window;
    std::optional<std::string> recordPath;  // --record: the whole run into one file
    bool demo = false;                      // --demo: the built-in showing's keys
};

// Parses the command line. Returns the options, or the exit status when the run
// must not start: 0 after --help or --version, 2 after a one-line message on bad
// input.
struct ParsedOptions {
    std::optional<HostOptions> options;
    int exitStatus = 0;
};

ParsedOptions parseOptions(int argc, char** argv);
