/*
 * Prefixes messages on stderr with a name held by pointer, so the caller's string must stay alive.
 */
#include "host/run/Tell.h"

#include <cstdio>

#include "host/run/OptionValue.h"

namespace {

const char* programName = "littleintro";

}  // namespace

void setProgramName(const char* name) { programName = name; }

void tell(const std::string& message) { std::fprintf(stderr, "%s: %s\n", programName, printable(message).c_str()); }
