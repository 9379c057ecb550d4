#include "host/files/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files/OutputTarget.h"
#include "host/files/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace {

std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error != 0 ? error : EIO);
}

}  // namespace

OutputFile::OutputFile(std::string path, Existing existing) : path_(std::move(path)), existing_(existing) {
    OutputTarget target = outputTarget(path_);
    error_ = target.error;
    if (!error_.empty()) return;
    target_ = target.path;
    temporary_ = folderOf(target_) + "/.littleintro-XXXXXX";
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
        // What the name stands for now: a file that has become a pipe meanwhile is
        // still not replaced.
        error_ = outputTarget(target_).error;
        if (!error_.empty()) return false;
        if (std::rename(temporary_.c_str(), target_.c_str()) == 0) return true;
    } else {
        if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0) return true;
        // Folders that cannot rename without replacing can still link.
        if ((errno == EINVAL || errno == ENOSYS) && link(temporary_.c_str(), target_.c_str()) == 0) {
            std::remove(temporary_.c_str());
            return true;
        }
    }
    error_ = failure(path_, errno);
    return false;
}

// The file rewritten keeps its permissions and, where the process may give it, its
// owner; a new file has the usual permissions (mkstemp makes it private).
bool OutputFile::takeOwnership() {
    struct stat before {};
    int error = 0;
    if (lstat(target_.c_str(), &before) == 0 && S_ISREG(before.st_mode)) {
        // A process that may not give the file away (EPERM) keeps it as its own.
        [[maybe_unused]] int given = chown(temporary_.c_str(), before.st_uid, before.st_gid);
        if (chmod(temporary_.c_str(), before.st_mode & 07777) != 0) error = errno;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        if (chmod(temporary_.c_str(), 0666 & ~mask) != 0) error = errno;
    }
    if (error != 0) error_ = failure(path_, error);
    return error == 0;
}

bool OutputFile::commit() {
    if (temporary_.empty() || !flush() || !takeOwnership() || !moveIntoPlace()) return false;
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
