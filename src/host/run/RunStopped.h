#pragma once
#include <string>

// Ends a run from inside the intro (at a port read): the exit status and a line
// for stderr. runIntro catches it.
struct RunStopped {
    int status;
    std::string message;
};
