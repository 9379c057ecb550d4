/*
 * Turns the command line into a HostOptions, or into a text and an exit status. It works in two
 * passes: CLI11 first stores values as raw text in OptionTexts and plain switches straight in
 * HostOptions, then finishOptions parses the texts and checks the options against each other. The
 * checks throw ScriptError, and parseOptions turns that into a refusal. The order of the second
 * pass matters, because the recording step reads the pace, the script and the window number that
 * the earlier steps have set.
 */
#include "host/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "Version.h"
#include "host/HelpFormat.h"
#include "host/files/CaptureFiles.h"
#include "host/files/OutputTarget.h"
#include "host/recording/Recorder.h"
#include "host/recording/VideoRecorder.h"
#include "host/run/DemoScript.h"
#include "host/run/OptionValue.h"
#include "host/run/ScriptOptions.h"

namespace {

constexpr const char* kWindowKeys =
    "Keys in the window:\n"
    "  SPACE      on the title, go on; in the first routine, stop or restart the flow\n"
    "  ESC        in the first routine, on to the second; in the second, end\n"
    "  Alt+Enter  fullscreen on and off\n"
    "  Ctrl+F5    save a screenshot, littleintro-NNNN.png, in --capture-dir\n"
    "  Ctrl+F7    start and stop recording\n"
    "  Ctrl+F11   halve the speed (down to 1/32)\n"
    "  Ctrl+F12   double the speed (up to 32 times; above 2x it flashes more)\n"
    "  Pause      hold the intro and go on (Alt+Pause too)\n"
    "Closing the window ends the program at once, with status 0.";

// The options as typed; each is checked, with its own message, once all are read.
struct OptionTexts {
    ScriptOptionTexts script;
    // An empty optional means the option was not given, and the default in HostOptions then stays.
    // An option given with an empty text is a different case: it still goes through its check.
    std::optional<std::string> fps;
    std::optional<std::string> scale;
    std::optional<std::string> filter;
    std::optional<std::string> renderer;
    std::optional<std::string> captureDir;
    std::optional<std::string> windowId;
    bool root = false;
    std::vector<std::string> presentedCaptures;
    std::vector<std::string> records;
    std::optional<std::string> recordQuality;
    std::optional<std::string> recordScale;
    std::optional<std::string> recordFps;
};

// The options that only the window uses, refused with --headless.
constexpr const char* kWindowOnly[] = {"--scale",       "--fullscreen",  "--filter",
                                       "--renderer",    "--capture-dir", "--capture-presented",
                                       "--pace-report", "--window-id",   "--root"};

// The names of --filter and --renderer, and what each names.
constexpr std::string_view kFilterNames[] = {"sharp", "nearest", "linear"};
// Kept in the order of kFilterNames, because parseChoice returns the index of the name and that
// index picks the value here: "nearest" is name 1, so it gives ScaleFilter::Nearest. A new name
// needs its value at the same position. The renderer and quality pairs below work the same way.
constexpr ScaleFilter kFilters[] = {ScaleFilter::Sharp, ScaleFilter::Nearest, ScaleFilter::Linear};
constexpr std::string_view kRendererNames[] = {"auto", "gpu", "cpu"};
constexpr RendererChoice kRenderers[] = {RendererChoice::Auto, RendererChoice::Gpu, RendererChoice::Cpu};
constexpr std::string_view kQualityNames[] = {"share", "high", "lossless"};
constexpr RecordingQuality kQualities[] = {RecordingQuality::Share, RecordingQuality::High, RecordingQuality::Lossless};

// Registers options without judging their values. A switch with nothing to check, such as
// --fullscreen, writes directly into window; the rest wait in texts for finishWindowOptions.
void addWindowOptions(CLI::App& app, OptionTexts& texts, WindowOptions& window) {
    const std::string group = "Window";
    app.add_option("--scale", texts.scale,
                   "Open a window of N×640 by N×480, N from 1 to 8 (default: the largest that fits the desktop; "
                   "a larger one is made to fit).")
        ->type_name("N")
        ->group(group);
    app.add_flag("--fullscreen", window.fullscreen, "Start in fullscreen (Alt+Enter toggles it).")->group(group);
    app.add_option("--filter", texts.filter,
                   "How to scale: sharp (nearest to a whole multiple, then smooth; the default), nearest or "
                   "linear.")
        ->type_name("sharp|nearest|linear")
        ->group(group);
    app.add_option("--renderer", texts.renderer,
                   "Where to scale: auto (the GPU if there is one, the default), gpu or cpu.")
        ->type_name("auto|gpu|cpu")
        ->group(group);
    app.add_option("--capture-dir", texts.captureDir,
                   "Save the Ctrl+F5 screenshots and Ctrl+F7 recordings in DIR (default: the current folder).")
        ->type_name("DIR")
        ->group(group);
    app.add_option("--window-id", texts.windowId,
                   "Draw into the X window ID (decimal or 0x hex) that another program made, at its size, "
                   "as a screensaver: with --demo and --loop unless --keys is given.")
        ->type_name("ID")
        ->group(group);
    // Kept in texts although it is a switch, because foreignWindow must still weigh it against
    // --window-id and look up the environment.
    app.add_flag("--root", texts.root,
                 "As XScreenSaver starts its screensavers: draw into the window in XSCREENSAVER_WINDOW, as "
                 "--window-id does.")
        ->group(group);
    // For tests and measurements, not shown in --help.
    app.add_option("--capture-presented", texts.presentedCaptures,
                   "READ:FILE.png: the window's pixels at the READ-th read.")
        ->group("");
    app.add_flag("--pace-report", window.paceReport, "Tell on stderr how steady the pace was.")->group("");
}

// An X window's number, as X tools print it (0x1a00005) or in decimal.
uint64_t parseWindowId(const std::string& option, const std::string& text) {
    // The prefix counts only with something after it. A bare "0x" is read as decimal, stops at the
    // x and is refused below.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    uint64_t id = 0;
    const char* end = text.data() + text.size();
    // from_chars does not accept a 0x prefix, so the two characters are skipped by hand. 0x1a00005
    // and 27262981 give the same id.
    auto parsed = std::from_chars(text.data() + (hex ? 2 : 0), end, id, hex ? 16 : 10);
    // The comparison with end refuses trailing characters, as in "12ab", which from_chars would
    // otherwise accept as 12. The id is parsed in 64 bits so that 4294967296, one past the 32-bit
    // range, arrives whole and is refused by its size instead of wrapping.
    if (text.empty() || parsed.ec != std::errc{} || parsed.ptr != end || id == 0 || id > UINT32_MAX) {
        throw ScriptError{option + ": expected an X window's number, as 0x1a00005 or 27262981, " + got(text)};
    }
    return id;
}

// --window-id, or --root with the window XScreenSaver names in the environment.
std::optional<uint64_t> foreignWindow(const OptionTexts& texts) {
    if (texts.windowId && texts.root) throw ScriptError{"--window-id and --root name two windows: give one"};
    if (texts.windowId) return parseWindowId("--window-id", *texts.windowId);
    // No value means that the program opens a window of its own. The environment variable is read
    // only after this point, so having it set changes nothing without --root.
    if (!texts.root) return std::nullopt;
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (named == nullptr) throw ScriptError{"--root: XSCREENSAVER_WINDOW is not set (give --window-id ID)"};
    // The variable's name goes in as part of the option's name, so that a bad number is reported
    // against the environment and not against something the user typed.
    return parseWindowId("--root: XSCREENSAVER_WINDOW", named);
}

void checkFolder(const std::string& path) {
    // With an error_code, is_directory returns false on a failure instead of throwing. A path that
    // cannot be examined thus gets the same message as one that is no folder, with the system's
    // reason added in brackets.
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
        // The test is whether the option was typed, not what it holds, so "--scale 1" is refused
        // too. Each name in the list must be one that addWindowOptions registers, since count
        // throws for a name it does not know.
        for (const char* name : kWindowOnly) {
            if (app.count(name) > 0) throw ScriptError{std::string(name) + " is for the window: drop it or --headless"};
        }
    }
    WindowOptions& window = options.window;
    if (texts.scale) window.scale = static_cast<int>(parseWholeNumber("--scale", *texts.scale, 1, kMostScale));
    if (texts.filter) window.filter = kFilters[parseChoice("--filter", *texts.filter, kFilterNames)];
    if (texts.renderer) window.renderer = kRenderers[parseChoice("--renderer", *texts.renderer, kRendererNames)];
    // Must be set before finishRecordingOptions, which turns on the demo and the loop when there
    // is a foreign window.
    window.windowId = foreignWindow(texts);
    if (texts.captureDir) {
        checkFolder(*texts.captureDir);
        window.captureDir = *texts.captureDir;
    }
    for (const std::string& text : texts.presentedCaptures) {
        window.presentedCaptures.push_back(forOption("--capture-presented", [&] { return parseCapture(text); }));
        checkPngName("--capture-presented", window.presentedCaptures.back().path);
    }
    // Runs after the loop because it needs the whole list of reads at once.
    checkDistinctReads(window.presentedCaptures, "--capture-presented");
}

void addRecordingOptions(CLI::App& app, OptionTexts& texts, HostOptions& options) {
    const std::string group = "Recording";
    app.add_option("--record", texts.records,
                   "Record the run into FILE, or reads FIRST to LAST into it (LAST left out: to the end): .gif "
                   "(exact colours, at the pace), or .mp4, .webm or .mkv (lossless) through ffmpeg (repeatable). "
                   "In the window Ctrl+F7 stops and starts recording.")
        ->type_name("[FIRST-LAST:]FILE")
        ->group(group);
    app.add_option("--record-quality", texts.recordQuality,
                   "For .mp4 and .webm: share (small enough to send, the default), high or lossless.")
        ->type_name("share|high|lossless")
        ->group(group);
    app.add_option("--record-scale", texts.recordScale,
                   "Record a video at N×640 by N×480, N from 1 to 4 (default: 2 for .mp4 and .webm, 1 for .mkv; "
                   "a GIF is 640x480 only).")
        ->type_name("N")
        ->group(group);
    app.add_option("--record-fps", texts.recordFps,
                   "A video's frames a second, from 1 to 240, each the picture shown at its time "
                   "(default: 30 for .mp4 and .webm to share, else the pace, 70.086).")
        ->type_name("RATE")
        ->group(group);
    app.add_flag("--loop", options.run.loop,
                 "When the intro ends, start it again from the title, forever (with --demo, its keys again).")
        ->group(group);
    app.add_flag("--demo", options.demo,
                 "Press the keys by themselves, as a viewer would: the title for 3 s, the first routine "
                 "for 9 s with one freeze, the second for 10 s (about 22 s at the pace). Not with --keys.")
        ->group(group);
}

// Checks the recording target and turns --demo into its key script; throws ScriptError.
void finishRecordingOptions(const OptionTexts& texts, HostOptions& options) {
    // Tested before the screensaver case below can switch the demo on by itself. With --window-id
    // and --keys, demo is still false here, so the pair is accepted: the user's keys are played
    // and only the loop is forced.
    if (options.demo && texts.script.keys) throw ScriptError{"--demo presses its own keys: drop --keys"};
    // A screensaver shows the demo, again and again.
    if (options.window.windowId) {
        options.demo = options.demo || !texts.script.keys;
        options.run.loop = true;
    }
    // demoKeys needs the pace because a script names reads and not seconds, so --fps must already
    // be parsed. The result replaces the keys that buildScript left.
    if (options.demo) options.run.script.keys = demoKeys(ModePace(options.run.fps, options.run.reducedMotion));
    // At a fast pace the demo takes more reads than the usual limit allows: the limit
    // then runs from the demo's last key, unless one is given.
    if (options.demo && options.headless && !texts.script.maxReads) {
        // rbegin takes the last key's read number, so demoKeys must return at least one key. With
        // a last key at read 220,000 and the default of 100,000, the limit becomes 320,000. In the
        // window the default is already UINT64_MAX, hence the test for headless.
        options.run.maxReads = options.run.script.keys.rbegin()->first + kDefaultMaxReads;
    }
    RecordingOptions& recording = options.recording;
    for (const std::string& text : texts.records) {
        recording.requests.push_back(forOption("--record", [&] { return parseRecordingRequest(text); }));
        std::string reason;
        if (!checkRecordingPath(recording.requests.back().path, reason)) throw ScriptError{reason};
    }
    RecordingSettings& settings = recording.settings;
    if (texts.recordQuality) {
        settings.quality = kQualities[parseChoice("--record-quality", *texts.recordQuality, kQualityNames)];
    }
    if (texts.recordScale) {
        settings.scale =
            static_cast<int>(parseWholeNumber("--record-scale", *texts.recordScale, 1, kMostRecordingScale));
    }
    // One scale serves all the requests, so --record-scale 2 with a .gif and an .mp4 is refused as
    // a whole. An absent scale counts as 1 here, which lets a GIF through when the option is not
    // given.
    for (const RecordingRequest& request : recording.requests) {
        if (settings.scale.value_or(1) != 1 && extensionOf(request.path) == ".gif") {
            throw ScriptError{"--record-scale: " + request.path + " would be a GIF, which is made at 640x480 only"};
        }
    }
    if (texts.recordFps) {
        settings.fps = parseDecimal("--record-fps", *texts.recordFps, kLeastRecordingFps, kMostRecordingFps);
    }
    // A second loop, because the rate depends on settings that are complete only now. An absent
    // --fps and "--fps 0" both reach fpsOf as 0.
    for (const RecordingRequest& request : recording.requests) {
        std::string reason;
        double rate = fpsOf(request.path, settings, options.run.fps.value_or(0));
        if (!videoHoldsRate(request.path, rate, reason)) throw ScriptError{reason};
    }
}

// Every value, checked in the order of the options' groups; throws ScriptError.
void finishOptions(const CLI::App& app, const OptionTexts& texts, HostOptions& options) {
    options.run.script = buildScript(texts.script);
    // Headless runs get a finite default because nobody can close a window to end them. An
    // explicit limit takes the place of either default.
    options.run.maxReads = maxReadsOf(texts.script, options.headless ? kDefaultMaxReads : UINT64_MAX);
    // Here 0 and absent differ: 0 is stored and means as fast as it can, while an empty fps leaves
    // the pace to the mode's refresh.
    if (texts.fps) options.run.fps = parseDecimal("--fps", *texts.fps, kLeastFps, kMostFps, "as fast as it can");
    finishWindowOptions(app, texts, options);
    finishRecordingOptions(texts, options);
    // Gathered only now, since the two finish calls above fill these lists. Any earlier,
    // checkOutputs would be given the script alone.
    std::vector<std::string> others;
    for (const Capture& capture : options.window.presentedCaptures) others.push_back(capture.path);
    for (const RecordingRequest& request : options.recording.requests) others.push_back(request.path);
    checkOutputs(options.run.script, others);
}

// The message may quote what was typed, so it goes through printable first. Status 2 is also what
// runHeadless returns when a recording cannot start.
ParsedOptions refusal(const std::string& message) { return {std::nullopt, 2, "littleintro: " + printable(message)}; }

}  // namespace

// The result holds options only when the program should go on. Otherwise it holds the text to show
// and the status to exit with: 0 for help and version, 2 for a refusal.
ParsedOptions parseOptions(int argc, const char* const* argv) {
    CLI::App app{
        "littleintro: a very little VGA intro on an emulated PC.\n"
        "With no option it runs in a window; --headless runs it with no display,\nfor scripts.",
        "littleintro"};
    app.formatter(std::make_shared<HelpFormat>());
    app.set_help_flag("-h,--help", "Print the options and the window's keys, and exit.");
    app.set_version_flag("-V,--version", "littleintro " LITTLEINTRO_VERSION, "Print \"littleintro VERSION\" and exit.");
    app.footer(kWindowKeys);
    // The add functions bind references into these two objects, and app.parse writes through them.
    // Both must stay where they are until it returns.
    HostOptions options;
    OptionTexts texts;
    app.add_flag("--headless", options.headless,
                 "Run with no display and no waiting; keys come only from --keys or --demo.");
    // The last argument is only wording for the help; the limits themselves are set in
    // finishOptions, and the two must be changed together.
    addScriptOptions(app, texts.script, "100,000 headless, none in the window");
    app.add_option("--fps", texts.fps,
                   "Keyboard reads a second, from 0.01 to 10000; 0 runs as fast as it can "
                   "(default: the mode's refresh, 70.086 Hz or 59.94 Hz; Ctrl+F11 and Ctrl+F12 halve and double it).")
        ->type_name("RATE");
    app.add_flag("--reduced-motion", options.run.reducedMotion,
                 "Less motion: at most twice the mode's refresh, the second routine at 5 reads a second or "
                 "fewer (under three flashes a second); the window starts paused on the title.");
    addWindowOptions(app, texts, options.window);
    addRecordingOptions(app, texts, options);
    try {
        std::vector<std::string> words = emptyValuesApart(argc, argv);
        // Holds pointers into the strings of words, which must therefore stay alive and unchanged
        // until the parse is over.
        std::vector<const char*> apart;
        for (const std::string& word : words) apart.push_back(word.c_str());
        app.parse(static_cast<int>(apart.size()), apart.data());
        finishOptions(app, texts, options);
    } catch (const CLI::CallForVersion& version) {
        // CLI11 reports --version and --help by throwing types derived from ParseError. Their
        // handlers must stand before that one, or both would end as refusals with status 2.
        return {std::nullopt, 0, version.what()};
    } catch (const CLI::CallForHelp&) {
        // Thrown during app.parse, before finishOptions runs, so "--scale 99 --help" prints the
        // help and does not complain about 99.
        return {std::nullopt, 0, tidyHelp(app.help())};
    } catch (const CLI::ParseError& error) {
        return refusal(describeParseError(app, error));
    } catch (const ScriptError& error) {
        return refusal(error.message);
    } catch (const std::exception& error) {
        // Catches what the handlers above do not name, so that a standard exception from a library
        // also ends as a message with status 2.
        return refusal(error.what());
    }
    return {options, 0, ""};
}
