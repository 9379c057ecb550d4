#include "host/run/ProgramStart.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>

#include "host/run/StopSignals.h"
#include "host/run/Tell.h"

namespace {

void openMissingStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() gives the lowest free number, which is this one.
        int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened == fd) continue;
        if (opened >= 0) close(opened);
        // No /dev/null (a bare container): a pipe, reading at its end or failing to be
        // written, holds the number as well.
        int ends[2];
        if (pipe(ends) != 0) _exit(1);
        int kept = fd == STDIN_FILENO ? ends[0] : ends[1];
        int other = kept == ends[0] ? ends[1] : ends[0];
        if (kept != fd) {
            dup2(kept, fd);
            close(kept);
        }
        close(other);
    }
}

}  // namespace

void startProgram(const char* name) {
    openMissingStandardStreams();
    setProgramName(name);
    catchStopSignals();
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}
