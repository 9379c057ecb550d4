#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "host/run/RunOptions.h"

// What the page's address asks for: the command line's script options as a query,
// ?keys=5=39,6=B9&clock=12:34&fps=0&stop=R&loop, each value parsed as the command
// line parses it. `stop` halts the intro at its R-th keyboard-port read and keeps the
// picture there; `loop` starts it again from the title whenever it ends.
struct WebOptions {
    RunOptions run{.maxReads = UINT64_MAX};  // a page runs without limit
    std::optional<uint64_t> stopRead;

    // True if `name` is one of the page's parameters. The page ignores any other (the
    // tags that sites add to shared links), with a line in the console.
    static bool knows(const std::string& name);
    // The page's parameters, for that line: "keys, clock, fps, stop, loop".
    static std::string names();

    // Takes one name=value pair of the query (a name it does not know changes
    // nothing); throws ScriptError with a one-line reason that starts with the name
    // for a name given twice or a bad value.
    void set(const std::string& name, const std::string& value);
};
