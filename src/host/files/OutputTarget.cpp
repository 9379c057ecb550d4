#include "host/files/OutputTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows, then ELOOP

// The descriptor N of this process that `path` names as /proc/PID/fd/N (also
// reached as /proc/self/fd/N, /dev/fd/N or /dev/stdout), if it is open for writing;
// else -1.
int ownDescriptor(const fs::path& path) {
    std::error_code error;
    fs::path folder = fs::canonical(path.parent_path().empty() ? "." : path.parent_path(), error);
    if (error || folder != fs::path("/proc/" + std::to_string(getpid()) + "/fd")) return -1;
    std::string digits = path.filename().string();
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    int descriptor = std::stoi(digits);
    int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY ? descriptor : -1;
}

// The name with every symbolic link at its end followed, the folders' links left
// as they are; "" with `error` set if the links go round or cannot be read.
// `descriptor` is set where one of the links is a descriptor of this process.
std::string followLinks(const std::string& name, std::string& error, int& descriptor) {
    fs::path path = name;
    for (int links = 0;; ++links) {
        std::error_code failure;
        if (fs::symlink_status(path, failure).type() != fs::file_type::symlink) return path.string();
        if (descriptor < 0) descriptor = ownDescriptor(path);
        fs::path to = links < kMostLinks ? fs::read_symlink(path, failure) : fs::path();
        if (links >= kMostLinks || failure) {
            error = name + ": " + (failure ? failure.message() : std::strerror(ELOOP));
            return "";
        }
        path = to.is_absolute() ? to : path.parent_path() / to;
    }
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// One text for one file: its device and inode if it exists, else the absolute
// path it would be made at, with the folders' links resolved.
std::string identityOf(const std::string& path) {
    struct stat about {};
    if (stat(path.c_str(), &about) == 0) {
        return "inode " + std::to_string(about.st_dev) + ":" + std::to_string(about.st_ino);
    }
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
    return "path " + (error ? path : full.string());
}

// The name in its folder, the folder by its device and inode; "" if it has none.
std::string placeOf(const std::string& path) {
    struct stat about {};
    fs::path folder = fs::path(path).parent_path();
    if (stat(folder.empty() ? "." : folder.c_str(), &about) != 0) return "";
    return std::to_string(about.st_dev) + ":" + std::to_string(about.st_ino) + "/" + fs::path(path).filename().string();
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// True if the folder of `path` takes a name in another case for the same file, as
// FAT and exFAT do: a file made there is found in upper case too. (Through FUSE
// each spelling may even get an inode of its own.)
bool caseBlindFolder(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    std::string probe = (folder.empty() ? fs::path(".") : folder).string() + "/.littleintro-XXXXXX";
    int made = mkostemp(probe.data(), O_CLOEXEC);
    if (made < 0) return false;
    ::close(made);
    fs::path probePath = probe;
    std::string shouted = probePath.filename().string();
    for (char& c : shouted) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    struct stat upper {};
    bool blind = stat((probePath.parent_path() / shouted).c_str(), &upper) == 0;
    unlink(probe.c_str());
    return blind;
}

// Two names in one folder that differ only in case, in a folder blind to case.
bool oneToCaseBlindFolder(const std::string& placeA, const std::string& placeB, const std::string& pathB) {
    return !placeA.empty() && placeA != placeB && lowerCase(placeA) == lowerCase(placeB) && caseBlindFolder(pathB);
}

}  // namespace

OutputTarget outputTarget(const std::string& name) {
    OutputTarget target;
    // What the name leads to, through every link (and the kernel's own links, as
    // /proc/self/fd/1 is): a pipe or a terminal is refused here, before any
    // following by hand could take "pipe:[1234]" for a file name.
    std::error_code error;
    fs::file_status status = fs::status(name, error);
    if (status.type() == fs::file_type::not_found) error.clear();
    if (error) {
        target.error = name + ": " + error.message();
    } else if (fs::is_directory(status)) {
        target.error = name + ": is a folder";
    } else if (status.type() != fs::file_type::not_found && !fs::is_regular_file(status)) {
        target.error = name + ": not a regular file (a device, a FIFO, a socket or a terminal)";
    }
    if (!target.error.empty()) return target;
    target.path = followLinks(name, target.error, target.descriptor);
    if (!target.error.empty() || status.type() == fs::file_type::not_found) return target;
    // The links followed by hand must come to the file the kernel found.
    struct stat found {
    }, followed{};
    if (stat(name.c_str(), &found) != 0 || lstat(target.path.c_str(), &followed) != 0 || !sameFile(found, followed)) {
        target.error = name + ": cannot tell which file it names";
        target.path.clear();
    }
    return target;
}

std::string extensionOf(const std::string& name) { return lowerCase(fs::path(name).extension().string()); }

bool distinctOutputs(const std::vector<std::string>& names, std::string& reason) {
    std::vector<std::string> identities, places, paths;
    for (size_t i = 0; i < names.size(); ++i) {
        OutputTarget target = outputTarget(names[i]);
        paths.push_back(target.path.empty() ? names[i] : target.path);
        identities.push_back(identityOf(paths[i]));
        places.push_back(placeOf(paths[i]));
        for (size_t j = 0; j < i; ++j) {
            if (identities[j] != identities[i] && !oneToCaseBlindFolder(places[j], places[i], paths[i])) continue;
            reason = names[j] == names[i] ? names[i] + " is named for two outputs"
                                          : names[j] + " and " + names[i] + " are one file";
            reason += ": give each output a file of its own";
            return false;
        }
    }
    return true;
}
