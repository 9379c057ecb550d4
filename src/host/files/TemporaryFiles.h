#pragma once
#include <sys/types.h>
#include <string>

// The temporary files of the outputs still being written, kept so that none is
// left when the program ends without unwinding its stack: exit() called from
// inside a library (Xlib does so when the X server goes away), or a fatal signal
// (StopSignals.h), runs no destructor, but it runs this list's clean-up, which kills
// each file's writer process (ffmpeg), if it has one, and removes the file. Each
// file is named within its folder's open descriptor, so that it is found even when
// the folder has been moved meanwhile. OutputFile keeps the list up to date.
void trackTemporary(int folder, const std::string& name);
// From now on `writer`, another process, writes the file.
void setTemporaryWriter(int folder, const std::string& name, pid_t writer);
// The file is gone or has become the output: nothing to clean up.
void untrackTemporary(int folder, const std::string& name);
// Kills the writers and removes the files now, as at exit.
void removeTemporaries();
