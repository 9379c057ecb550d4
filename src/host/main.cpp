#include "host/HeadlessRun.h"
#include "host/Options.h"
#include "host/WindowRun.h"

int main(int argc, char** argv) {
    ParsedOptions parsed = parseOptions(argc, argv);
    if (!parsed.options) return parsed.exitStatus;
    if (parsed.options->headless) return runHeadless(*parsed.options);
    return runWindow(*parsed.options);
}
