#include "host/files/OutputTarget.h"

#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int kMostLinks = 40;  // as the kernel follows, then ELOOP

// The name with every symbolic link at its end followed, the folders' links left
// as they are; "" with `error` set if the links go round or cannot be read.
std::string followLinks(const std::string& name, std::string& error) {
    fs::path path = name;
    for (int links = 0;; ++links) {
        std::error_code failure;
        if (fs::symlink_status(path, failure).type() != fs::file_type::symlink) return path.string();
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
std::string identityOf(const std::string& name) {
    OutputTarget target = outputTarget(name);
    std::string path = target.path.empty() ? name : target.path;
    struct stat about {};
    if (stat(path.c_str(), &about) == 0) {
        return "inode " + std::to_string(about.st_dev) + ":" + std::to_string(about.st_ino);
    }
    std::error_code error;
    fs::path full = fs::weakly_canonical(fs::absolute(path, error), error);
    return "path " + (error ? path : full.string());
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
    target.path = followLinks(name, target.error);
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

std::string extensionOf(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool distinctOutputs(const std::vector<std::string>& names, std::string& reason) {
    std::vector<std::string> identities;
    for (size_t i = 0; i < names.size(); ++i) {
        identities.push_back(identityOf(names[i]));
        for (size_t j = 0; j < i; ++j) {
            if (identities[j] != identities[i]) continue;
            reason = names[j] == names[i] ? names[i] + " is named for two outputs"
                                          : names[j] + " and " + names[i] + " are one file";
            reason += ": give each output a file of its own";
            return false;
        }
    }
    return true;
}
