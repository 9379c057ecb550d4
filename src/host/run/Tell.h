#pragma once
#include <string>

// The name a program's messages begin with ("littleintro", "little386").
void setProgramName(const char* name);

// Prints "NAME: message" as one line on stderr, its control characters and bytes
// that are not UTF-8 escaped (printable, OptionValue.h): every message of a run
// names files the user typed, and none may break the line or drive the terminal.
void tell(const std::string& message);
