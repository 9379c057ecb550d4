#include "host/files/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

// Why the target cannot be written, or "" if it is a regular file or not there yet.
std::string unusableTarget(const std::string& path) {
    std::error_code error;
    fs::file_status target = fs::status(path, error);
    if (target.type() == fs::file_type::not_found) return "";
    if (error) return path + ": " + error.message();
    if (fs::is_directory(target)) return path + ": is a folder";
    if (!fs::is_regular_file(target)) return path + ": not a regular file (a device, a FIFO or a socket)";
    return "";
}

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error != 0 ? error : EIO);
}

}  // namespace

OutputFile::OutputFile(std::string path, Existing existing) : path_(std::move(path)), existing_(existing) {
    error_ = unusableTarget(path_);
    if (!error_.empty()) return;
    temporary_ = folderOf(path_) + "/.littleintro-XXXXXX";
    int fd = mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = failure(path_, errno);
        temporary_.clear();
        return;
    }
    trackTemporary(temporary_);
    stream_ = fdopen(fd, "wb");
    if (stream_ == nullptr) {
        error_ = failure(path_, errno);
        ::close(fd);
    }
}

OutputFile::~OutputFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    if (temporary_.empty()) return;
    std::remove(temporary_.c_str());
    untrackTemporary(temporary_);
}

void OutputFile::handOver(pid_t writer) {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    setTemporaryWriter(temporary_, writer);
}

bool OutputFile::flush() {
    if (stream_ == nullptr) return true;
    int error = std::fflush(stream_) == 0 && !std::ferror(stream_) ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(stream_) != 0 && error == 0) error = errno;
    stream_ = nullptr;
    if (error != 0) error_ = failure(path_, error);
    return error == 0;
}

// The rename. A capture the program named itself never replaces a file that has
// appeared at its name meanwhile.
bool OutputFile::moveIntoPlace() {
    if (existing_ == Existing::Replace) {
        error_ = unusableTarget(path_);
        if (!error_.empty()) return false;
        if (std::rename(temporary_.c_str(), path_.c_str()) == 0) return true;
    } else {
        if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) == 0) return true;
        // Folders that cannot rename without replacing can still link.
        if ((errno == EINVAL || errno == ENOSYS) && link(temporary_.c_str(), path_.c_str()) == 0) {
            std::remove(temporary_.c_str());
            return true;
        }
    }
    error_ = failure(path_, errno);
    return false;
}

bool OutputFile::commit() {
    if (temporary_.empty() || !flush()) return false;
    // mkstemp makes the file private; give it the usual permissions for a new file.
    mode_t mask = umask(0);
    umask(mask);
    if (chmod(temporary_.c_str(), 0666 & ~mask) != 0) {
        error_ = failure(path_, errno);
        return false;
    }
    if (!moveIntoPlace()) return false;
    untrackTemporary(temporary_);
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
