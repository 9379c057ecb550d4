#pragma once
#include <sys/types.h>
#include <string>

// The temporary files of the outputs still being written, kept so that none is
// left when the program ends without unwinding its stack: exit() called from
// inside a library (Xlib does so when the X server goes away) runs no destructor,
// but it runs this list's clean-up, which kills each file's writer process (ffmpeg),
// if it has one, and removes the file. OutputFile keeps the list up to date.
void trackTemporary(const std::string& path);
// From now on `writer`, another process, writes the file.
void setTemporaryWriter(const std::string& path, pid_t writer);
// The file is gone or has become the output: nothing to clean up.
void untrackTemporary(const std::string& path);
