#pragma once
#include <sys/types.h>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Whether an output may take the place of a file that has its name.
enum class Existing {
    Replace,  // the file named on the command line is written anew
    Keep,     // a capture named by the program never replaces an earlier one
};

// A file that is written whole or not at all: the bytes go to a temporary file in
// the same folder, which is renamed over the target only once it is complete.
//
// Only regular files are written. A name that is a symbolic link is followed, and
// the file it leads to is written (OutputTarget.h); a target that exists as
// anything else, a folder, a device, a FIFO, a socket or a terminal, is refused (and
// never renamed over), so that `--dump 5:/dev/null` cannot turn a device into a
// file, nor `--dump 5:/dev/stdout` the link into one. A file rewritten keeps its
// permissions and, where the process may, its owner. Every failure, a name too long
// or a loop of symbolic links as much as a full disk, is a one-line error().
class OutputFile {
public:
    explicit OutputFile(std::string path, Existing existing = Existing::Replace);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The open temporary file, or nullptr if it could not be made (see error()).
    std::FILE* stream() const { return stream_; }
    // The temporary file's name, for a writer in another process (see handOver).
    const std::string& temporaryPath() const { return temporary_; }
    // Closes the stream: another process writes the temporary file from now on, and
    // is killed if the program exits before the commit (TemporaryFiles.h); -1 once
    // it has ended.
    void handOver(pid_t writer);
    // Closes and renames; false, with error() set, if anything failed.
    bool commit();
    const std::string& error() const { return error_; }
    const std::string& path() const { return path_; }

private:
    bool flush();
    bool takeOwnership();
    bool moveIntoPlace();

    std::string path_;
    std::string target_;  // where path_'s links lead
    Existing existing_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
    std::string error_;
};

// True if a file could be created at `path`; otherwise false with a reason.
bool canWrite(const std::string& path, std::string& reason);

// Writes the bytes whole or not at all; false with a reason on failure.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);
