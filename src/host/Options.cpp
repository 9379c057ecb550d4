#include "host/Options.h"

#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "host/OutputFile.h"

namespace {

struct RawScript {
    std::string keys;
    std::string clock;
    std::vector<std::string> snapshots;
    std::vector<std::string> dumps;
};

void addScriptOptions(CLI::App& app, RawScript& raw, HostOptions& options) {
    app.add_option("--keys", raw.keys,
                   "Scripted keys, READ=CODE,...: from the READ-th read of the keyboard port on "
                   "(counting from 1), the port holds CODE (hex). Before the first event it holds 9C.");
    app.add_option("--clock", raw.clock,
                   "Fix the clock at MM:SS, taken as the BCD bytes of CMOS registers 02h and 00h "
                   "(default: local time).");
    app.add_option("--snapshot", raw.snapshots,
                   "READ:FILE.png: save the screen as the monitor shows it at the READ-th read (repeatable).");
    app.add_option("--dump", raw.dumps,
                   "READ:FILE: save the raw display memory at the READ-th read: 4,000 bytes of text, "
                   "64,000 of mode 13h, or planes 0 to 3 of mode 12h (repeatable).");
    app.add_option("--max-reads", options.maxReads,
                   "Stop with status 3 if the intro has not ended after this many keyboard reads.")
        ->check(CLI::PositiveNumber);
}

// Turns the raw texts into the script; throws ScriptError.
void buildScript(const RawScript& raw, Script& script) {
    if (!raw.keys.empty()) script.keys = parseKeys(raw.keys);
    if (!raw.clock.empty()) script.clock = parseClock(raw.clock);
    for (const std::string& text : raw.snapshots) script.snapshots.push_back(parseCapture(text));
    for (const std::string& text : raw.dumps) script.dumps.push_back(parseCapture(text));
    checkDistinctReads(script.snapshots, "--snapshot");
    checkDistinctReads(script.dumps, "--dump");
    std::string reason;
    for (const auto* captures : {&script.snapshots, &script.dumps}) {
        for (const Capture& capture : *captures) {
            if (!canWrite(capture.path, reason)) throw ScriptError{"cannot write " + reason};
        }
    }
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
    CLI::App app{"littleintro: a very little VGA intro on an emulated PC.\n"
                 "With no option it runs in a window; --headless runs it with no display, for scripts."};
    HostOptions options;
    RawScript raw;
    app.add_flag("--headless", options.headless, "Run with no display: a fixed pace, keys only from --keys.");
    addScriptOptions(app, raw, options);
    try {
        app.parse(argc, argv);
        buildScript(raw, options.script);
    } catch (const CLI::CallForHelp&) {
        std::printf("%s", app.help().c_str());
        return {std::nullopt, 0};
    } catch (const CLI::ParseError& error) {
        std::fprintf(stderr, "littleintro: %s\n", error.what());
        return {std::nullopt, 2};
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "littleintro: %s\n", error.message.c_str());
        return {std::nullopt, 2};
    }
    return {options, 0};
}
