#include "host/files/OutputFile.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/files/FreeName.h"
#include "host/files/OutputTarget.h"
#include "host/files/TemporaryFiles.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTries = 100;  // names to try before giving up

std::string folderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

std::string failure(const std::string& path, int error) {
    return path + ": " + std::strerror(error != 0 ? error : EIO);
}

// A new file .littleintro-XXXXXX in the folder, open for writing, as mkstemp makes
// one (private, a name no other has); -1 with errno set.
int createIn(int folder, std::string& name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int tries = 0; tries < kTries; ++tries) {
        unsigned char random[6] = {};
        if (getrandom(random, sizeof random, 0) != sizeof random) return -1;
        name = ".littleintro-";
        for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
        int made = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (made >= 0 || errno != EEXIST) return made;
    }
    return -1;
}

// True if the file or folder open as `at` carries any of the file system's `flags`
// (chattr's +i and +a).
bool hasFlags(int at, const char* name, unsigned flags) {
    int opened = openat(at, name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0) return false;
    int found = 0;
    bool has = ioctl(opened, FS_IOC_GETFLAGS, &found) == 0 && (static_cast<unsigned>(found) & flags) != 0;
    ::close(opened);
    return has;
}

// Why no file can be put in place in the folder, or "": an append-only folder takes
// new files but never lets them be renamed or removed again.
std::string folderRefusal(int folder) {
    if (hasFlags(folder, ".", FS_APPEND_FL)) return "its folder is append-only: no file can be put in place there";
    return "";
}

// Why the shell's `>` could not write the existing file either, or "": read-only
// (0444), immutable or append-only, or another's in a sticky folder (as /tmp is),
// which the rename may not replace.
std::string replaceRefusal(int folder, const std::string& name) {
    struct stat file {
    }, parent{};
    if (fstatat(folder, name.c_str(), &file, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(file.st_mode)) return "";
    if (faccessat(folder, name.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    if (hasFlags(folder, name.c_str(), FS_IMMUTABLE_FL | FS_APPEND_FL)) {
        return std::string(std::strerror(EPERM)) + " (immutable or append-only)";
    }
    uid_t user = geteuid();
    if (fstat(folder, &parent) == 0 && (parent.st_mode & S_ISVTX) != 0 && user != 0 && file.st_uid != user &&
        parent.st_uid != user) {
        return std::string(std::strerror(EPERM)) + " (another user's file in a sticky folder)";
    }
    return "";
}

// Appends the file `from` to the descriptor `to`, at its offset and in its mode; 0
// or the error. What a failed copy added at the end is taken off again.
int copyInto(int from, int to) {
    struct stat before {};
    bool appends = (fcntl(to, F_GETFL) & O_APPEND) != 0;
    off_t start = fstat(to, &before) != 0 ? -1 : appends ? before.st_size : lseek(to, 0, SEEK_CUR);
    int error = 0;
    char buffer[65536];
    for (ssize_t got; error == 0 && (got = read(from, buffer, sizeof buffer)) != 0;) {
        if (got < 0) {
            if (errno != EINTR) error = errno;
            continue;
        }
        for (ssize_t put = 0; error == 0 && put < got;) {
            ssize_t wrote = write(to, buffer + put, static_cast<size_t>(got - put));
            if (wrote > 0) put += wrote;
            if (wrote < 0 && errno != EINTR) error = errno;
            if (wrote == 0) error = EIO;
        }
    }
    if (error != 0 && start >= before.st_size && ftruncate(to, start) == 0 && !appends) lseek(to, start, SEEK_SET);
    return error;
}

}  // namespace

OutputFile::OutputFile(std::string path, Existing existing) : path_(std::move(path)), existing_(existing) {
    OutputTarget target = outputTarget(path_);
    error_ = target.error;
    if (!error_.empty()) return;
    target_ = target.path;
    descriptor_ = target.descriptor;
    open();
}

bool OutputFile::open() {
    targetName_ = fs::path(target_).filename().string();
    folder_ = ::open(folderOf(target_).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0) {
        error_ = failure(path_, errno);
        return false;
    }
    std::string refused = folderRefusal(folder_);
    if (refused.empty() && descriptor_ < 0 && existing_ == Existing::Replace) {
        refused = replaceRefusal(folder_, targetName_);
    }
    if (!refused.empty()) {
        error_ = path_ + ": " + refused;
        return false;
    }
    int made = createIn(folder_, temporary_);
    if (made < 0) {
        error_ = failure(path_, errno);
        temporary_.clear();
        return false;
    }
    trackTemporary(folder_, temporary_);
    stream_ = fdopen(made, "wb");
    if (stream_ == nullptr) {
        error_ = failure(path_, errno);
        ::close(made);
    }
    return stream_ != nullptr;
}

OutputFile::~OutputFile() {
    if (stream_ != nullptr) std::fclose(stream_);
    removeTemporary();
    if (folder_ >= 0) ::close(folder_);
}

void OutputFile::removeTemporary() {
    if (temporary_.empty()) return;
    unlinkat(folder_, temporary_.c_str(), 0);
    untrackTemporary(folder_, temporary_);
    temporary_.clear();
}

bool OutputFile::temporaryStatus(struct stat& about) const {
    return !temporary_.empty() && fstatat(folder_, temporary_.c_str(), &about, 0) == 0;
}

void OutputFile::handOver(pid_t writer) {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    setTemporaryWriter(folder_, temporary_, writer);
}

bool OutputFile::flush() {
    if (stream_ == nullptr) return true;
    int error = std::fflush(stream_) == 0 && !std::ferror(stream_) ? 0 : (errno != 0 ? errno : EIO);
    if (std::fclose(stream_) != 0 && error == 0) error = errno;
    stream_ = nullptr;
    if (error != 0) error_ = failure(path_, error);
    return error == 0;
}

// Renames the temporary file to `name`, replacing what is there only if that is
// still a regular file (one that has become a pipe meanwhile is not replaced).
bool OutputFile::place(const std::string& name) {
    struct stat now {};
    if (fstatat(folder_, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(now.st_mode)) {
        errno = EEXIST;
        error_ = path_ + ": not a regular file (a device, a FIFO, a socket or a terminal)";
        return false;
    }
    return renameat(folder_, temporary_.c_str(), folder_, name.c_str()) == 0;
}

// Renames the temporary file to `name` only if no file has that name; false with
// errno EEXIST if one has.
bool OutputFile::placeKept(const std::string& name) {
    const char* from = temporary_.c_str();
    if (renameat2(folder_, from, folder_, name.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // Folders that cannot rename without replacing can often still link...
    if (linkat(folder_, from, folder_, name.c_str(), 0) == 0) {
        unlinkat(folder_, from, 0);
        return true;
    }
    if (errno == EEXIST) return false;
    // ...and where neither can be done (exFAT through FUSE), the name is first taken
    // by an empty file of the program's own, which the rename then replaces.
    int held = openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (held < 0) return false;
    ::close(held);
    if (renameat(folder_, from, folder_, name.c_str()) == 0) return true;
    int error = errno;
    unlinkat(folder_, name.c_str(), 0);
    errno = error;
    return false;
}

bool OutputFile::moveIntoPlace() {
    if (existing_ == Existing::Replace) {
        if (place(targetName_)) return true;
        if (error_.empty()) error_ = failure(path_, errno);
        return false;
    }
    for (int tries = 0; tries < kTries; ++tries) {
        if (placeKept(targetName_)) return true;
        if (errno != EEXIST) break;
        // Another program (a second window on the same folder) took the name since it
        // was chosen: the next free one.
        path_ = firstFreeName(folderOf(path_), extensionOf(path_));
        targetName_ = fs::path(path_).filename().string();
    }
    error_ = failure(path_, errno);
    return false;
}

// The file rewritten keeps its permissions and, where the process may give it, its
// owner; a new file has the usual permissions (the temporary one is private).
bool OutputFile::takeOwnership() {
    struct stat before {};
    int error = 0;
    const char* temporary = temporary_.c_str();
    if (fstatat(folder_, targetName_.c_str(), &before, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(before.st_mode)) {
        // A process that may not give the file away (EPERM) keeps it as its own.
        [[maybe_unused]] int given = fchownat(folder_, temporary, before.st_uid, before.st_gid, 0);
        if (fchmodat(folder_, temporary, before.st_mode & 07777, 0) != 0) error = errno;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        if (fchmodat(folder_, temporary, 0666 & ~mask, 0) != 0) error = errno;
    }
    if (error != 0) error_ = failure(path_, error);
    return error == 0;
}

// The complete file goes down the caller's descriptor, and the temporary one goes.
bool OutputFile::writeThrough() {
    int from = openat(folder_, temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    int error = from < 0 ? errno : copyInto(from, descriptor_);
    if (from >= 0) ::close(from);
    removeTemporary();
    if (error != 0) error_ = failure(path_, error);
    return error == 0;
}

bool OutputFile::commit() {
    if (temporary_.empty() || !flush()) return false;
    if (descriptor_ >= 0) return writeThrough();
    if (!takeOwnership() || !moveIntoPlace()) return false;
    untrackTemporary(folder_, temporary_);
    temporary_.clear();
    return true;
}

bool OutputFile::probeCommit() {
    std::string probe;
    int made = temporary_.empty() ? -1 : createIn(folder_, probe);
    if (made < 0) {
        if (error_.empty()) error_ = failure(path_, errno);
        return false;
    }
    ::close(made);
    trackTemporary(folder_, probe);
    bool moved =
        existing_ == Existing::Replace ? place(probe) : (unlinkat(folder_, probe.c_str(), 0), placeKept(probe));
    if (!moved) {
        error_ = path_ + ": its folder cannot put a file in place: " + std::strerror(errno);
        unlinkat(folder_, probe.c_str(), 0);
        untrackTemporary(folder_, probe);
        return false;
    }
    untrackTemporary(folder_, temporary_);
    temporary_ = probe;
    return true;
}

bool canWrite(const std::string& path, std::string& reason, Existing existing) {
    OutputFile probe(path, existing);
    bool can = probe.stream() != nullptr && probe.probeCommit();
    if (!can) reason = probe.error();
    return can;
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
