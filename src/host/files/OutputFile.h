#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A file that is written whole or not at all: the bytes go to a temporary file in
// the same folder, which is renamed over the target only once it is complete.
class OutputFile {
public:
    explicit OutputFile(std::string path);
    ~OutputFile();  // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // The open temporary file, or nullptr if it could not be made (see error()).
    std::FILE* stream() const { return stream_; }
    // Closes and renames; false, with error() set, if anything failed.
    bool commit();
    const std::string& error() const { return error_; }

private:
    std::string path_;
    std::string temporary_;
    std::FILE* stream_ = nullptr;
    std::string error_;
};

// True if a file could be created at `path`; otherwise false with a reason.
bool canWrite(const std::string& path, std::string& reason);

// Writes the bytes whole or not at all; false with a reason on failure.
bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason);
