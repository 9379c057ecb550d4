#include "host/Options.h"

#include <CLI/CLI.hpp>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Version.h"
#include "host/files/CaptureFiles.h"
#include "host/recording/Recorder.h"
#include "host/run/DemoScript.h"
#include "host/run/OptionValue.h"
#include "host/run/ScriptOptions.h"

namespace {

constexpr const char* kWindowKeys =
    "Keys in the window:\n"
    "  SPACE      on the title, go on; in the first routine, stop and restart the flow\n"
    "  ESC        in the first routine, on to the second; in the second, end\n"
    "  Alt+Enter  fullscreen on and off\n"
    "  Ctrl+F5    save a screenshot, littleintro-NNNN.png, in --capture-dir\n"
    "  Ctrl+F7    start and stop recording\n"
    "  Ctrl+F11   halve the speed (down to 1/32)\n"
    "  Ctrl+F12   double the speed (up to 32 times; above twice the intro flashes more)\n"
    "  Pause      hold the intro and go on (Alt+Pause too)\n"
    "Closing the window ends the program at once, with status 0.";

// The options as typed; each is checked, with its own message, once all are read.
struct OptionTexts {
    ScriptOptionTexts script;
    std::optional<std::string> fps;
    std::optional<std::string> scale;
    std::optional<std::string> filter;
    std::optional<std::string> renderer;
    std::optional<std::string> captureDir;
    std::vector<std::string> presentedCaptures;
};

// The options that only the window uses, refused with --headless.
constexpr const char* kWindowOnly[] = {"--scale",       "--fullscreen",        "--filter",     "--renderer",
                                       "--capture-dir", "--capture-presented", "--pace-report"};

// The names of --filter and --renderer, and what each names.
constexpr std::string_view kFilterNames[] = {"sharp", "nearest", "linear"};
constexpr ScaleFilter kFilters[] = {ScaleFilter::Sharp, ScaleFilter::Nearest, ScaleFilter::Linear};
constexpr std::string_view kRendererNames[] = {"auto", "gpu", "cpu"};
constexpr RendererChoice kRenderers[] = {RendererChoice::Auto, RendererChoice::Gpu, RendererChoice::Cpu};

void addWindowOptions(CLI::App& app, OptionTexts& texts, WindowOptions& window) {
    const std::string group = "Window";
    app.add_option("--scale", texts.scale,
                   "Open a window of N×640 by N×480, N from 1 to 8 (default: the largest that fits the desktop; "
                   "a larger one is made to fit).")
        ->type_name("N")
        ->group(group);
    app.add_flag("--fullscreen", window.fullscreen, "Start in fullscreen (Alt+Enter toggles it).")->group(group);
    app.add_option("--filter", texts.filter,
                   "Scaling: sharp (nearest to a whole multiple, then smooth; the default), nearest or linear.")
        ->type_name("sharp|nearest|linear")
        ->group(group);
    app.add_option("--renderer", texts.renderer,
                   "Where to scale: auto (the GPU if there is one, the default), gpu or cpu.")
        ->type_name("auto|gpu|cpu")
        ->group(group);
    app.add_option("--capture-dir", texts.captureDir,
                   "Folder for the Ctrl+F5 screenshots and Ctrl+F7 recordings (default: the current one).")
        ->type_name("DIR")
        ->group(group);
    // For tests and measurements, not shown in --help.
    app.add_option("--capture-presented", texts.presentedCaptures,
                   "READ:FILE.png: the window's pixels at the READ-th read.")
        ->group("");
    app.add_flag("--pace-report", window.paceReport, "Tell on stderr how steady the pace was.")->group("");
}

void checkFolder(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error)) {
        throw ScriptError{"--capture-dir: expected a folder, got " + (path.empty() ? "nothing" : "'" + path + "'") +
                          (error ? " (" + error.message() + ")" : "")};
    }
}

// The window's options; without --headless, the window runs on until it is closed
// unless a limit is given.
void finishWindowOptions(const CLI::App& app, const OptionTexts& texts, HostOptions& options) {
    if (options.headless) {
        for (const char* name : kWindowOnly) {
            if (app.count(name) > 0) throw ScriptError{std::string(name) + " is for the window: drop it or --headless"};
        }
    }
    WindowOptions& window = options.window;
    if (texts.scale) window.scale = static_cast<int>(parseWholeNumber("--scale", *texts.scale, 1, kMostScale));
    if (texts.filter) window.filter = kFilters[parseChoice("--filter", *texts.filter, kFilterNames)];
    if (texts.renderer) window.renderer = kRenderers[parseChoice("--renderer", *texts.renderer, kRendererNames)];
    if (texts.captureDir) {
        checkFolder(*texts.captureDir);
        window.captureDir = *texts.captureDir;
    }
    for (const std::string& text : texts.presentedCaptures) {
        window.presentedCaptures.push_back(forOption("--capture-presented", [&] { return parseCapture(text); }));
        checkPngName("--capture-presented", window.presentedCaptures.back().path);
    }
    checkDistinctReads(window.presentedCaptures, "--capture-presented");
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
void finishRecordingOptions(const OptionTexts& texts, HostOptions& options) {
    if (options.demo && texts.script.keys) throw ScriptError{"--demo presses its own keys: drop --keys"};
    if (options.demo) options.run.script.keys = demoKeys(ModePace(options.run.fps, options.run.reducedMotion));
    // At a fast pace the demo takes more reads than the usual limit allows: the limit
    // then runs from the demo's last key, unless one is given.
    if (options.demo && options.headless && !texts.script.maxReads) {
        options.run.maxReads = options.run.script.keys.rbegin()->first + kDefaultMaxReads;
    }
    std::string reason;
    if (options.recordPath && !checkRecordingPath(*options.recordPath, reason)) throw ScriptError{reason};
}

// Every value, checked in the order of the options' groups; throws ScriptError.
void finishOptions(const CLI::App& app, const OptionTexts& texts, HostOptions& options) {
    options.run.script = buildScript(texts.script);
    options.run.maxReads = maxReadsOf(texts.script, options.headless ? kDefaultMaxReads : UINT64_MAX);
    if (texts.fps) options.run.fps = parseDecimal("--fps", *texts.fps, kLeastFps, kMostFps, "as fast as it can");
    finishWindowOptions(app, texts, options);
    finishRecordingOptions(texts, options);
    std::vector<std::string> others;
    for (const Capture& capture : options.window.presentedCaptures) others.push_back(capture.path);
    if (options.recordPath) others.push_back(*options.recordPath);
    checkOutputs(options.run.script, others);
}

ParsedOptions refusal(const std::string& message) { return {std::nullopt, 2, "littleintro: " + printable(message)}; }

}  // namespace

ParsedOptions parseOptions(int argc, const char* const* argv) {
    CLI::App app{
        "littleintro: a very little VGA intro on an emulated PC.\n"
        "With no option it runs in a window; --headless runs it with no display, for scripts.",
        "littleintro"};
    app.set_version_flag("-V,--version", "littleintro " LITTLEINTRO_VERSION, "Print \"littleintro VERSION\" and exit.");
    app.footer(kWindowKeys);
    HostOptions options;
    OptionTexts texts;
    app.add_flag("--headless", options.headless,
                 "Run with no display and no waiting; keys come only from --keys or --demo.");
    addScriptOptions(app, texts.script, "100,000 headless, none in the window");
    app.add_option("--fps", texts.fps,
                   "Ticks (keyboard reads) a second, from 0.01 to 10000; 0 runs as fast as it can "
                   "(default: the mode's refresh, 70.086 Hz or 59.94 Hz; Ctrl+F11 and Ctrl+F12 halve and double it).")
        ->type_name("RATE");
    app.add_flag("--reduced-motion", options.run.reducedMotion,
                 "Less motion: at most twice the mode's refresh, the second routine at 5 ticks a second or "
                 "fewer (under three flashes a second); the window starts paused on the title.");
    addWindowOptions(app, texts, options.window);
    addRecordingOptions(app, options);
    try {
        app.parse(argc, argv);
        finishOptions(app, texts, options);
    } catch (const CLI::CallForVersion& version) {
        return {std::nullopt, 0, version.what()};
    } catch (const CLI::CallForHelp&) {
        std::string help = app.help();
        if (!help.empty() && help.back() == '\n') help.pop_back();
        return {std::nullopt, 0, help};
    } catch (const CLI::ParseError& error) {
        return refusal(describeParseError(app, error));
    } catch (const ScriptError& error) {
        return refusal(error.message);
    } catch (const std::exception& error) {
        return refusal(error.what());
    }
    return {options, 0, ""};
}
