#pragma once

// First thing in main() of littleintro, little386 and makeicon (palettegen, a build
// step with no messages of its own, needs none of it):
// - each of the standard streams 0, 1 and 2 that was closed when the program started
//   is opened on /dev/null, so that the next file, pipe or socket the program opens
//   cannot take its number and receive the messages meant for the terminal;
// - the stop signals are caught (StopSignals.h), SIGPIPE and SIGXFSZ are ignored: a
//   write to a closed pipe, or past `ulimit -f`, fails as a write (EPIPE, EFBIG) and
//   the output it was for is dropped with a message, instead of the program dying
//   with its temporary file left behind;
// - `name` is the program's name at the start of its messages (Tell.h).
void startProgram(const char* name);
