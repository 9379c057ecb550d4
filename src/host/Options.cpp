#include "host/Options.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "host/run/DemoScript.h"
#include "host/recording/Recorder.h"
#include "host/files/CaptureFiles.h"
#include "host/run/ScriptOptions.h"
#include "Version.h"

namespace {

void addWindowOptions(CLI::App& app, std::vector<std::string>& presentedCaptures, WindowOptions& window) {
    const std::string group = "Window";
    app.add_option("--scale", window.scale,
                   "Open a window of N×640 by N×480 (default: the largest whole multiple that fits the desktop).")
        ->check(CLI::PositiveNumber)
        ->group(group);
    app.add_flag("--fullscreen", window.fullscreen, "Start in fullscreen (Alt+Enter toggles it).")->group(group);
    const std::map<std::string, ScaleFilter> filters{
        {"nearest", ScaleFilter::Nearest}, {"sharp", ScaleFilter::Sharp}, {"linear", ScaleFilter::Linear}};
    app.add_option("--filter", window.filter,
                   "Scaling: sharp (nearest to a whole multiple, then smooth; the default), nearest or linear.")
        ->transform(CLI::CheckedTransformer(filters, CLI::ignore_case))
        ->option_text("nearest|sharp|linear")
        ->group(group);
    app.add_option("--capture-dir", window.captureDir, "Folder for the Ctrl+F5 screenshots and Ctrl+F7 recordings (default: the current one).")
        ->check(CLI::ExistingDirectory)
        ->group(group);
    // For tests and measurements, not shown in --help.
    app.add_option("--capture-presented", presentedCaptures, "READ:FILE.png: the window's pixels at the READ-th read.")
        ->group("");
    app.add_flag("--pace-report", window.paceReport, "Tell on stderr how steady the pace was.")->group("");
}

// The window runs on until it is closed unless a limit is given.
void finishWindowOptions(const CLI::App& app, const std::vector<std::string>& presentedCaptures,
                         HostOptions& options) {
    for (const std::string& text : presentedCaptures) options.window.presentedCaptures.push_back(parseCapture(text));
    checkDistinctReads(options.window.presentedCaptures, "--capture-presented");
    if (!options.headless && app.count("--max-reads") == 0) options.run.maxReads = UINT64_MAX;
}

void addRecordingOptions(CLI::App& app, HostOptions& options) {
    const std::string group = "Recording";
    app.add_option("--record", options.recordPath,
                   "Record the whole run into FILE: .gif (exact colours, 640x480, at the pace), or .mp4, "
                   ".webm or .mkv through ffmpeg. In the window Ctrl+F7 stops and starts recording.")
        ->type_name("FILE")
        ->group(group);
    app.add_flag("--demo", options.demo,
                 "Press the keys by themselves, as a viewer would: the title for 3 s, the first routine "
                 "for 9 s with one freeze, the second for 10 s (about 22 s at the pace). Not with --keys.")
        ->group(group);
}

// Checks the recording target and turns --demo into its key script; throws ScriptError.
void finishRecordingOptions(HostOptions& options) {
    if (options.demo && !options.run.script.keys.empty()) throw ScriptError{"--demo presses its own keys: drop --keys"};
    if (options.demo) options.run.script.keys = demoKeys(options.run.fps);
    std::string reason;
    if (options.recordPath && !checkRecordingPath(*options.recordPath, reason)) throw ScriptError{reason};
}

}  // namespace

ParsedOptions parseOptions(int argc, char** argv) {
    CLI::App app{"littleintro: a very little VGA intro on an emulated PC.\n"
                 "With no option it runs in a window; --headless runs it with no display, for scripts."};
    app.set_version_flag("--version", "littleintro " LITTLEINTRO_VERSION, "Print \"littleintro VERSION\" and exit.");
    HostOptions options;
    ScriptOptionTexts raw;
    app.add_flag("--headless", options.headless, "Run with no display and no waiting; keys come only from --keys or --demo.");
    addScriptOptions(app, raw, options.run.maxReads);
    app.add_option("--fps", options.run.fps,
                   "Ticks (keyboard reads) a second; 0 runs as fast as it can "
                   "(default: the mode's refresh, 70.086 Hz or 59.94 Hz; Ctrl+F11 and Ctrl+F12 halve and double it).")
        ->check(CLI::NonNegativeNumber);
    std::vector<std::string> presentedCaptures;
    addWindowOptions(app, presentedCaptures, options.window);
    addRecordingOptions(app, options);
    try {
        app.parse(argc, argv);
        options.run.script = buildScript(raw);
        std::string reason;
        if (!canWriteCaptures(options.run.script, reason)) throw ScriptError{reason};
        finishWindowOptions(app, presentedCaptures, options);
        finishRecordingOptions(options);
    } catch (const CLI::CallForVersion& version) {
        std::printf("%s\n", version.what());
        return {std::nullopt, 0};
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
