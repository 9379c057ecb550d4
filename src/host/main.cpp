#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "host/HeadlessRun.h"
#include "host/Options.h"
#include "host/run/ProgramStart.h"
#include "host/run/Tell.h"
#if defined(LITTLEINTRO_WINDOW)
#include "host/WindowLoader.h"
#endif

namespace {

int run(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitStatus == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        // The help or the version that cannot be written (a full disk) is not given.
        if (parsed.exitStatus == 0 && (std::fflush(stdout) != 0 || std::ferror(stdout))) {
            tell(std::string("cannot write to standard output: ") + std::strerror(errno));
            return 1;
        }
        return parsed.exitStatus;
    }
    const HostOptions& options = *parsed.options;
    if (options.headless) return runHeadless(options.run, options.recording);
#if defined(LITTLEINTRO_WINDOW)
    return runWindowFromModule(options.run, options.window, options.recording);
#else
    std::fprintf(stderr, "littleintro: this build has no window (SDL2 was missing): use --headless\n");
    return 2;
#endif
}

}  // namespace

// Memory that runs out anywhere ends the run as any failure does: the stack unwinds,
// so every output half written is removed, and the run says so in one line.
int main(int argc, char** argv) {
    startProgram("littleintro");
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        tell("out of memory");
        return 1;
    }
}
