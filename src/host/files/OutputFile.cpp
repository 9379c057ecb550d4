#include "host/files/OutputFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string folderOf(const std::string& path) {
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

OutputFile::OutputFile(std::string path) : path_(std::move(path)) {
    if (std::filesystem::is_directory(path_)) {
        error_ = path_ + ": is a folder";
        return;
    }
    temporary_ = folderOf(path_) + "/.littleintro-XXXXXX";
    int fd = mkstemp(temporary_.data());
    if (fd < 0) {
        error_ = path_ + ": " + std::strerror(errno);
        temporary_.clear();
        return;
    }
    stream_ = fdopen(fd, "wb");
}

OutputFile::~OutputFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (!temporary_.empty()) std::remove(temporary_.c_str());
}

bool OutputFile::commit() {
    if (stream_ == nullptr) return false;
    bool written = std::fflush(stream_) == 0 && !std::ferror(stream_);
    int closeResult = std::fclose(stream_);
    stream_ = nullptr;
    // mkstemp makes the file private; give it the usual permissions for a new file.
    mode_t mask = umask(0);
    umask(mask);
    chmod(temporary_.c_str(), 0666 & ~mask);
    if (!written || closeResult != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error_ = path_ + ": " + std::strerror(errno);
        return false;
    }
    temporary_.clear();
    return true;
}

bool canWrite(const std::string& path, std::string& reason) {
    OutputFile probe(path);
    if (probe.stream() == nullptr) reason = probe.error();
    return probe.stream() != nullptr;
}

bool writeFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, std::string& reason) {
    OutputFile file(path);
    if (file.stream() == nullptr) {
        reason = file.error();
        return false;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
    if (!file.commit()) {
        reason = file.error();
        return false;
    }
    return true;
}
