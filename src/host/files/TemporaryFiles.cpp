#include "host/files/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "host/run/StopSignals.h"

namespace {

struct Temporary {
    int folder;
    std::string name;
    pid_t writer = -1;
};

std::vector<Temporary>& tracked() {
    static std::vector<Temporary> temporaries;
    return temporaries;
}

bool is(const Temporary& temporary, int folder, const std::string& name) {
    return temporary.folder == folder && temporary.name == name;
}

// What a signal handler may do too: no memory is freed.
void killWritersAndRemove() {
    for (const Temporary& temporary : tracked()) {
        // The writer's process group, if it leads one, so that what it started dies too.
        pid_t writer = temporary.writer;
        if (writer > 0 && (kill(-writer, SIGKILL) == 0 || kill(writer, SIGKILL) == 0)) waitpid(writer, nullptr, 0);
        unlinkat(temporary.folder, temporary.name.c_str(), 0);
    }
}

}  // namespace

void removeTemporaries() {
    killWritersAndRemove();
    tracked().clear();
}

void trackTemporary(int folder, const std::string& name) {
    std::vector<Temporary>& temporaries = tracked();
    // Registered after the list exists, so that it runs before the list is destroyed.
    static const bool cleanUpAtExit = std::atexit(removeTemporaries) == 0 && (onFault(killWritersAndRemove), true);
    (void)cleanUpAtExit;
    temporaries.push_back({folder, name});
}

void setTemporaryWriter(int folder, const std::string& name, pid_t writer) {
    for (Temporary& temporary : tracked()) {
        if (is(temporary, folder, name)) temporary.writer = writer;
    }
}

void untrackTemporary(int folder, const std::string& name) {
    std::erase_if(tracked(), [&](const Temporary& temporary) { return is(temporary, folder, name); });
}
