#include <cstdio>

#include "host/HeadlessRun.h"
#include "host/Options.h"
#include "host/run/StopSignals.h"
#if defined(LITTLEINTRO_WINDOW)
#include "host/WindowLoader.h"
#endif

int main(int argc, char** argv) {
    catchStopSignals();
    ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        std::fprintf(parsed.exitStatus == 0 ? stdout : stderr, "%s\n", parsed.message.c_str());
        return parsed.exitStatus;
    }
    const HostOptions& options = *parsed.options;
    if (options.headless) return runHeadless(options);
#if defined(LITTLEINTRO_WINDOW)
    return runWindowFromModule(options.run, options.window, options.recordPath);
#else
    std::fprintf(stderr, "littleintro: this build has no window (SDL2 was missing): use --headless\n");
    return 2;
#endif
}
