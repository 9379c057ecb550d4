#include "host/files/FreeName.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

std::string firstFreeName(const std::string& folder, const std::string& extension) {
    for (int number = 1;; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "littleintro-%04d", number);
        std::filesystem::path path = std::filesystem::path(folder) / (name + extension);
        std::error_code error;
        std::filesystem::file_type type = std::filesystem::symlink_status(path, error).type();
        // A name that cannot be looked at is taken as free: writing it says why not.
        if (type == std::filesystem::file_type::not_found || (error && type == std::filesystem::file_type::none)) {
            return path.string();
        }
    }
}
