#pragma once
#include <sys/stat.h>
#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Whether an output may take the place of a file that has its name.
enum class Existing {
    Replace,  // the file named on the command line is written anew
    Keep,     // a capture named by the program never replaces an earlier one: if its
              // name has been taken meanwhile, it takes the next free one (FreeName.h)
};

// A file that is written whole or not at all: the bytes go to a temporary file in
// the same folder, which is renamed over the target only once it is complete. The
// folder is held open, so that a folder moved during the run still gets its file
// and keeps no temporary one.
//
// Only regular files are written. A name that is a symbolic link is followed, and
// the file it leads to is written (OutputTarget.h); a target that exists as
// anything else, a folder, a device, a FIFO, a socket or a terminal, is refused (and
// never renamed over), so that `--dump 5:/dev/null` cannot turn a device into a
// file. A name that stands for one of the program's own descriptors (/dev/stdout)
// is written through it, once complete, at its offset and in its mode. A file
// rewritten keeps its permissions and, where the process may, its owner. A file that
// the shell's `>` could not write either (read-only, immutable, append-only, or
// another's in a sticky folder), or a folder that takes no rename (append-only), is
// refused at once. Every failure, a name too long or a loop of symbolic links as
// much as a full disk, is a one-line error().
class OutputFile {
public:
    explicit OutputFile(std::string path, Existing existing = Existing::Replace);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The open temporary file, or nullptr if it could not be made (see error()).
    std::FILE* stream() const { return stream_; }
    // The temporary file for a writer in another process (see handOver): its name
    // within the folder, which that process must be started in (folder()).
    const std::string& temporaryName() const { return temporary_; }
    int folder() const { return folder_; }
    // What the temporary file is now (its size, when it was last written); false if
    // it is gone.
    bool temporaryStatus(struct stat& about) const;
    // Closes the stream: another process writes the temporary file from now on, and
    // is killed if the program exits before the commit (TemporaryFiles.h); -1 once
    // it has ended.
    void handOver(pid_t writer);
    // Closes and renames; false, with error() set, if anything failed.
    bool commit();
    // Moves the temporary file to a new name of its own and back out of the way, as
    // a commit moves it: false, with error() set, if the folder cannot.
    bool probeCommit();
    const std::string& error() const { return error_; }
    // The name written: the one given, or for a capture the free one it took.
    const std::string& path() const { return path_; }

private:
    bool open();
    bool flush();
    bool takeOwnership();
    bool place(const std::string& name);
    bool placeKept(const std::string& name);
    bool moveIntoPlace();
    bool writeThrough();
    void removeTemporary();

    std::string path_;
    std::string target_;  // where path_'s links lead
    std::string targetName_;
    Existing existing_;
    int folder_ = -1;      // the target's folder
    int descriptor_ = -1;  // the caller's descriptor path_ stands for
    std::string temporary_;
    std::FILE* stream_ = nullptr;
    std::string error_;
};

// True if a file could be created at `path` and put in place as `existing` says;
// otherwise false with a reason.
bool canWrite(const std::string& path, std::string& reason, Existing existing = Existing::Replace);

// Writes the bytes whole or not at all; false with a reason on failure.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);
