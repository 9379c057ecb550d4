#pragma once
#include <string>
#include <vector>

// What an output's name stands for.
//
// A name that is a symbolic link (/dev/stdout, a link to a file elsewhere) is
// followed: the file written is the link's target, which is never replaced by a
// file of its own, and a target that is not a regular file (a pipe, a terminal, a
// device, /dev/stdout when the output goes to one) is refused. A target that does not
// exist yet (a dangling link) is made.
//
// A name that leads through one of the program's own open descriptors (/dev/stdout,
// /dev/fd/N, /proc/self/fd/N) to a regular file it may write names that descriptor:
// what the caller opened is written, at its offset and in its mode (`>>` appends).
struct OutputTarget {
    std::string path;     // the file to write: `name`, or where its links lead
    std::string error;    // why it cannot be written, "" if it may be
    int descriptor = -1;  // the program's own descriptor that the name stands for
};

OutputTarget outputTarget(const std::string& name);

// The name's extension with its dot, in lower case (".gif" for A.GIF): what kind of
// file an output is never hangs on the case of its name.
std::string extensionOf(const std::string& name);

// Checks that no two outputs of a run are one file, by whatever names (./x and x, a
// link and its target, two hard links, A.BIN and a.bin in a folder that is blind to
// case, as FAT and exFAT are): the second would silently replace the first. False
// with a one-line reason.
bool distinctOutputs(const std::vector<std::string>& names, std::string& reason);
