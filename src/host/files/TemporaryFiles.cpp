#include "host/files/TemporaryFiles.h"

#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

namespace {

struct Temporary {
    std::string path;
    pid_t writer = -1;
};

std::vector<Temporary>& tracked() {
    static std::vector<Temporary> temporaries;
    return temporaries;
}

void removeLeftovers() {
    for (const Temporary& temporary : tracked()) {
        // The writer's process group, if it leads one, so that what it started dies too.
        pid_t writer = temporary.writer;
        if (writer > 0 && (kill(-writer, SIGKILL) == 0 || kill(writer, SIGKILL) == 0)) waitpid(writer, nullptr, 0);
        unlink(temporary.path.c_str());
    }
    tracked().clear();
}

}  // namespace

void trackTemporary(const std::string& path) {
    std::vector<Temporary>& temporaries = tracked();
    // Registered after the list exists, so that it runs before the list is destroyed.
    static const bool cleanUpAtExit = std::atexit(removeLeftovers) == 0;
    (void)cleanUpAtExit;
    temporaries.push_back({path});
}

void setTemporaryWriter(const std::string& path, pid_t writer) {
    for (Temporary& temporary : tracked()) {
        if (temporary.path == path) temporary.writer = writer;
    }
}

void untrackTemporary(const std::string& path) {
    std::erase_if(tracked(), [&](const Temporary& temporary) { return temporary.path == path; });
}
