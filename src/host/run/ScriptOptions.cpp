/*
 * Takes the script options from the command line to a Script in two stages. addScriptOptions() has
 * CLI11 collect them as plain texts; after the parse, buildScript() and maxReadsOf() check and
 * convert these, and report bad ones as ScriptError. describeParseError() words the errors that
 * CLI11 raises itself, before that second stage.
 */
#include "host/run/ScriptOptions.h"

#include <algorithm>
#include <cctype>

#include "host/run/OptionValue.h"

// CLI11 keeps references to the fields of `texts` and fills them when the app parses, so `texts`
// must live until then.
void addScriptOptions(CLI::App& app, ScriptOptionTexts& texts, const std::string& maxReadsDefault) {
    app.add_option("--keys", texts.keys,
                   "Press keys by script: from the READ-th read of the keyboard port on "
                   "(counting from 1), the port holds CODE (hex); before the first event it holds 9C.")
        ->type_name("READ=CODE,...");
    app.add_option("--clock", texts.clock,
                   "Fix the clock at MM:SS, taken as the BCD bytes of CMOS registers 02h and 00h "
                   "(default: local time).")
        ->type_name("MM:SS");
    app.add_option("--snapshot", texts.snapshots,
                   "Save the picture at the READ-th read at the VGA's own size, 720x400 (text), "
                   "320x200 or 640x480, so not at 4:3 as Ctrl+F5 saves it (repeatable).")
        ->type_name("READ:FILE.png");
    app.add_option("--dump", texts.dumps,
                   "Save the raw display memory at the READ-th read: 4,000 bytes of text, "
                   "64,000 of mode 13h, or planes 0 to 3 of mode 12h (repeatable).")
        ->type_name("READ:FILE");
    app.add_option("--max-reads", texts.maxReads,
                   "Stop with status 3 if the intro has not ended after this many keyboard reads (default: " +
                       maxReadsDefault + ").")
        ->type_name("N");
}

void checkPngName(const std::string& option, const std::string& path) {
    // The min() covers names shorter than four characters, where the subtraction would wrap round
    // and substr() would throw.
    std::string end = path.substr(path.size() - std::min<size_t>(path.size(), 4));
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return std::tolower(c); });
    // The second test refuses a bare ".png", which has the ending but no name before it.
    if (end != ".png" || path.size() == end.size()) {
        throw ScriptError{option + ": expected a name ending in .png, got " + path};
    }
}

Script buildScript(const ScriptOptionTexts& texts) {
    Script script;
    if (texts.keys) script.keys = forOption("--keys", [&] { return parseKeys(*texts.keys); });
    if (texts.clock) script.clock = forOption("--clock", [&] { return parseClock(*texts.clock); });
    for (const std::string& text : texts.snapshots) {
        script.snapshots.push_back(forOption("--snapshot", [&] { return parseCapture(text); }));
        // Kept outside forOption(), since checkPngName() puts the option's name in its message
        // already and it would appear twice.
        checkPngName("--snapshot", script.snapshots.back().path);
    }
    for (const std::string& text : texts.dumps) {
        script.dumps.push_back(forOption("--dump", [&] { return parseCapture(text); }));
    }
    // Each list is checked by itself, so a snapshot and a dump may share a read.
    checkDistinctReads(script.snapshots, "--snapshot");
    checkDistinctReads(script.dumps, "--dump");
    return script;
}

uint64_t maxReadsOf(const ScriptOptionTexts& texts, uint64_t unlessGiven) {
    return texts.maxReads ? parseWholeNumber("--max-reads", *texts.maxReads, 1, UINT64_MAX) : unlessGiven;
}

std::string describeParseError(const CLI::App& app, const CLI::ParseError& error) {
    // Only the first leftover word is named; a leading "-" decides whether it is called an option
    // or an argument.
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr && !app.remaining().empty()) {
        std::string first = app.remaining().front();
        return (first.starts_with('-') ? "unknown option " : "unexpected argument ") + first + " (see " +
               app.get_name() + " --help)";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        for (const CLI::Option* option : app.get_options()) {
            // The error does not carry the option, so look for one that takes a single value but
            // has several. Repeatable options have a higher maximum and are passed over; if none
            // fits, the library's own words are used.
            if (option->get_expected_max() == 1 && option->count() > 1) {
                return option->get_name() + ": given more than once";
            }
        }
    }
    return error.what();
}
