#include <cstdio>

#include "host/HeadlessRun.h"
#include "host/Options.h"

int main(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    if (parsed.options->headless) return runHeadless(*parsed.options);
    std::fprintf(stderr, "littleintro: the window is not built yet; run with --headless\n");
    return 2;
}
