#pragma once
#include <string>

// Ends a run from inside the intro (at a port read): the exit status and a line
// for stderr. runIntro catches it.
struct RunStopped {
    int status;
    std::string message;
};

// The status of a run that --max-reads stopped.
constexpr int kStatusReadLimit = 3;
