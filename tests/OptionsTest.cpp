// The command line: every bad value is refused with one line that names the option,
// the value and what is allowed, and good ones mean what they say.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "Version.h"
#include "host/HelpFormat.h"
#include "host/Options.h"
#include "host/run/OptionValue.h"

namespace {

// Puts the program's name in front as argv[0] and hands the parser a count and an array shaped
// like main's. Unlike main's, the array has no null pointer after its last word, so the count
// alone marks its end.
ParsedOptions parse(std::initializer_list<std::string> arguments) {
    std::vector<std::string> words{"littleintro"};
    words.insert(words.end(), arguments);
    // The pointers are gathered only once words has its final size: growing it could move the
    // strings and leave these pointing at freed memory. They hold until parse returns, so the
    // result must not keep them.
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    return parseOptions(static_cast<int>(argv.size()), argv.data());
}

// A command line, without the program's name, and the message it must get. The "littleintro: "
// that begins each message is left out here and added where the test compares.
struct Refusal {
    // An initializer_list only points at its strings. They live as long as the cases array because
    // that array is initialised in place with braces; copied into a vector, the lists would be
    // left pointing at strings already destroyed.
    std::initializer_list<std::string> arguments;
    std::string message;  // the whole line
};

// Lets a case spell a path that leaves the working folder and comes back, as ../NAME/same.png,
// whatever folder the tests are run from.
std::string currentFolderName() { return std::filesystem::current_path().filename().string(); }

TEST(Options, BadValuesAreRefusedWithOneLineNamingOptionValueAndBounds) {
    // Some rows are chosen to sit just outside a limit: 18446744073709551616 is 2^64, one more
    // than a uint64_t holds, and 0x100000000 is one more than 32 bits hold. With -x ahead of
    // --bogus, the first unknown word is the one named. The literal with \x9b is split in two
    // because a hex escape takes in every hex digit after it, and would swallow the 31. The text
    // in brackets after /no/such/folder is the system's own wording of the error.
    const Refusal cases[] = {
        {{"--scale", "0"}, "--scale: expected a whole number from 1 to 8, got 0"},
        {{"--scale", "9"}, "--scale: expected a whole number from 1 to 8, got 9"},
        {{"--scale", "3355444"}, "--scale: expected a whole number from 1 to 8, got 3355444"},
        {{"--scale", "-1"}, "--scale: expected a whole number from 1 to 8, got -1"},
        {{"--scale", "2.5"}, "--scale: expected a whole number from 1 to 8, got 2.5"},
        {{"--scale", ""}, "--scale: expected a whole number from 1 to 8, got nothing"},
        {{"--fps", "nan"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got nan"},
        {{"--fps", "inf"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got inf"},
        {{"--fps", "1e-11"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got 1e-11"},
        {{"--fps", "0.001"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got 0.001"},
        {{"--fps", "-1"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got -1"},
        {{"--fps", "10001"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got 10001"},
        {{"--fps", "0x10"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got 0x10"},
        {{"--fps", "5."}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got 5."},
        {{"--max-reads", "18446744073709551616"},
         "--max-reads: expected a whole number from 1 up, got 18446744073709551616 (too large)"},
        {{"--max-reads", "0x10"}, "--max-reads: expected a whole number from 1 up, got 0x10"},
        {{"--max-reads", "0"}, "--max-reads: expected a whole number from 1 up, got 0"},
        {{"--max-reads", "+5"}, "--max-reads: expected a whole number from 1 up, got +5"},
        {{"--max-reads", "5", "--max-reads", "6"}, "--max-reads: given more than once"},
        {{"--keys", ""}, "--keys: expected READ=CODE,..., got nothing"},
        {{"--keys", "0=39"}, "--keys: read number: expected a whole number from 1 up, got 0"},
        {{"--keys", "0x5=39"}, "--keys: read number: expected a whole number from 1 up, got 0x5"},
        {{"--keys", "5=1FF"}, "--keys: expected a scan code of one or two hex digits, got 1FF"},
        {{"--clock", ""}, "--clock: expected MM:SS, got nothing"},
        {{"--clock", "61:00"}, "--clock: expected MM:SS with each field 00 to 59, got 61:00"},
        {{"--filter", "bogus"}, "--filter: expected sharp, nearest or linear, got bogus"},
        {{"--filter", "1"}, "--filter: expected sharp, nearest or linear, got 1"},
        {{"--renderer", "vulkan"}, "--renderer: expected auto, gpu or cpu, got vulkan"},
        {{"--renderer", "1"}, "--renderer: expected auto, gpu or cpu, got 1"},
        {{"--renderer", ""}, "--renderer: expected auto, gpu or cpu, got nothing"},
        {{"--capture-dir", "/no/such/folder"},
         "--capture-dir: expected a folder, got '/no/such/folder' (No such file or directory)"},
        {{"--record", "900-200:x.gif"}, "--record: expected FIRST-LAST:FILE with FIRST at most LAST, got 900-200"},
        {{"--record", "0-5:x.gif"}, "--record: read number: expected a whole number from 1 up, got 0"},
        {{"--record", "5-:"}, "--record: expected FIRST-LAST:FILE, got 5-:"},
        {{"--record", "1-2:x.gif", "--record", "x.gif"},
         "x.gif is named for two outputs: give each output a file of its own"},
        {{"--window-id", "zz"}, "--window-id: expected an X window's number, as 0x1a00005 or 27262981, got zz"},
        {{"--window-id", "0x"}, "--window-id: expected an X window's number, as 0x1a00005 or 27262981, got 0x"},
        {{"--window-id", "0x100000000"},
         "--window-id: expected an X window's number, as 0x1a00005 or 27262981, got 0x100000000"},
        {{"--window-id", "5", "--root"}, "--window-id and --root name two windows: give one"},
        {{"--headless", "--window-id", "5"}, "--window-id is for the window: drop it or --headless"},
        {{"--record-quality", "best"}, "--record-quality: expected share, high or lossless, got best"},
        {{"--record-scale", "5"}, "--record-scale: expected a whole number from 1 to 4, got 5"},
        {{"--record-scale", "2", "--record", "x.mkv", "--record", "x.gif"},
         "--record-scale: x.gif would be a GIF, which is made at 640x480 only"},
        {{"--record-fps", "0"}, "--record-fps: expected a number from 1 to 240, got 0"},
        {{"--snapshot", "5:x.jpg"}, "--snapshot: expected a name ending in .png, got x.jpg"},
        {{"--snapshot", "5:.png"}, "--snapshot: expected a name ending in .png, got .png"},
        {{"--capture-presented", "5:x.bmp"}, "--capture-presented: expected a name ending in .png, got x.bmp"},
        // Control characters of an argument are escaped: the message stays one line.
        {{"--keys", "5=39\n6=B9"}, "--keys: expected a scan code of one or two hex digits, got 39\\n6=B9"},
        {{"--clock", "\x1b[2J"}, "--clock: expected MM:SS, got \\x1B[2J"},
        {{"--filter",
          "\xc2\x9b"
          "31m\xff"},
         "--filter: expected sharp, nearest or linear, got \\xC2\\x9B31m\\xFF"},
        // Nor can one turn the direction of the line.
        {{"--clock", "\u202Egpj.x"}, "--clock: expected MM:SS, got \\u202Egpj.x"},
        {{"--bogus\t"}, "unknown option --bogus\\t (see littleintro --help)"},
        {{"--headless", "-x", "--bogus"}, "unknown option -x (see littleintro --help)"},
        {{"--bogus=5"}, "unknown option --bogus=5 (see littleintro --help)"},
        // An empty value written with = is the option's, never the next word.
        {{"--fps=", "--headless"}, "--fps: expected 0 (as fast as it can) or a number from 0.01 to 10000, got nothing"},
        {{"--headless", "--dump=", "19:x.bin"}, "--dump: expected READ:FILE, got nothing"},
        {{"demo"}, "unexpected argument demo (see littleintro --help)"},
        // What the window alone uses has no place in a headless run.
        {{"--headless", "--scale", "2"}, "--scale is for the window: drop it or --headless"},
        {{"--headless", "--fullscreen"}, "--fullscreen is for the window: drop it or --headless"},
        {{"--headless", "--filter", "nearest"}, "--filter is for the window: drop it or --headless"},
        {{"--headless", "--renderer", "cpu"}, "--renderer is for the window: drop it or --headless"},
        {{"--headless", "--capture-dir", "."}, "--capture-dir is for the window: drop it or --headless"},
        // Two outputs of one file, by any spelling: the second would replace the first.
        {{"--headless", "--dump", "5:same", "--dump", "19:same"},
         "same is named for two outputs: give each output a file of its own"},
        {{"--headless", "--dump", "19:same.png", "--snapshot", "19:same.png"},
         "same.png is named for two outputs: give each output a file of its own"},
        {{"--headless", "--dump", "19:same.gif", "--record", "same.gif"},
         "same.gif is named for two outputs: give each output a file of its own"},
        {{"--headless", "--snapshot", "19:same.png", "--snapshot", "124:./same.png"},
         "same.png and ./same.png are one file: give each output a file of its own"},
        {{"--snapshot", "19:same.png", "--capture-presented", "20:../" + currentFolderName() + "/same.png"},
         "same.png and ../" + currentFolderName() + "/same.png are one file: give each output a file of its own"},
    };
    for (const Refusal& c : cases) {
        ParsedOptions parsed = parse(c.arguments);
        EXPECT_FALSE(parsed.options) << c.message;
        // Status 2 sets a refusal apart from --help and --version, which also come back without
        // options but with status 0.
        EXPECT_EQ(parsed.exitStatus, 2) << c.message;
        // The whole text is compared, so a second line, a newline at the end or a changed bound
        // fails here. A change to an option's limits or wording has to be made in the table too.
        EXPECT_EQ(parsed.message, std::string("littleintro: ") + c.message);
    }
}

TEST(Options, CountsAreDecimalAndRatesMeanWhatTheySay) {
    // The leading zero must not turn the count octal: 010 is ten, not eight. A rate of 0 is a
    // value of its own, as fast as it can, and has to come through as given.
    ParsedOptions parsed = parse({"--headless", "--max-reads", "010", "--fps", "0"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->run.maxReads, 10u);
    EXPECT_EQ(parsed.options->run.fps, 0.0);
    // Takes the largest scale and the smallest rate above 0 that are allowed, the near side of the
    // 9 and 0.001 refused above. The words for filter and renderer are in mixed case on purpose,
    // and 007 is read 7.
    parsed = parse({"--scale", "8", "--fps", "0.01", "--filter", "NEAREST", "--renderer", "Cpu", "--keys", "007=39"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->window.scale, 8);
    // An exact comparison: the parser must round 0.01 to the same double as the compiler does for
    // the literal.
    EXPECT_EQ(parsed.options->run.fps, 0.01);
    EXPECT_EQ(parsed.options->window.filter, ScaleFilter::Nearest);
    EXPECT_EQ(parsed.options->window.renderer, RendererChoice::Cpu);
    EXPECT_EQ(parsed.options->run.script.keys.begin()->first, 7u);
    EXPECT_EQ(parsed.options->run.maxReads, UINT64_MAX);  // the window runs until it is closed
    parsed = parse({"--headless"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->run.maxReads, kDefaultMaxReads);
}

// A --record is a range of reads only where the part before its first colon is one.
TEST(Options, RecordTakesARangeOfReadsOrTheWholeRun) {
    struct Case {
        const char* text;
        const char* path;
        uint64_t first, last;
    };
    // Only the first colon can end a range, so 0200-200:a:b.gif gives reads 200 to 200 and the
    // file a:b.gif. An open end, as in 200-:, becomes UINT64_MAX. In ./200-900:x.gif and 12:34.gif
    // the part before the colon is no range, so the whole text is the file's name and the run is
    // recorded from read 1. A range with its ends reversed is still taken for a range, and
    // refused, as 900-200 is in the table of refusals.
    const Case cases[] = {
        {"200-900:clip.mkv", "clip.mkv", 200, 900},     {"0200-200:a:b.gif", "a:b.gif", 200, 200},
        {"200-:tail.gif", "tail.gif", 200, UINT64_MAX}, {"./200-900:x.gif", "./200-900:x.gif", 1, UINT64_MAX},
        {"12:34.gif", "12:34.gif", 1, UINT64_MAX},
    };
    for (const Case& c : cases) {
        // Quality and rate come after --record here, yet must be taken: they are kept in settings
        // beside the list of requests, not in the request before them.
        ParsedOptions parsed =
            parse({"--headless", "--record", c.text, "--record-quality", "high", "--record-fps", "30"});
        ASSERT_TRUE(parsed.options) << c.text << ": " << parsed.message;
        // at() throws if no request was made, which fails the test, where [0] would read past the
        // end of an empty list.
        const RecordingRequest& request = parsed.options->recording.requests.at(0);
        EXPECT_EQ(request.path, c.path) << c.text;
        EXPECT_EQ(request.first, c.first) << c.text;
        EXPECT_EQ(request.last, c.last) << c.text;
        EXPECT_EQ(parsed.options->recording.settings.quality, RecordingQuality::High);
        EXPECT_EQ(parsed.options->recording.settings.fps, 30.0);
    }
}

// What kind of file an output is does not hang on the case of its name.
TEST(Options, ExtensionsAreTakenInAnyCase) {
    for (const char* name : {"CASE.GIF", "case.Gif"}) {
        ParsedOptions parsed = parse({"--headless", "--record", name});
        EXPECT_TRUE(parsed.options) << name << ": " << parsed.message;
    }
    // The two kinds of file go through the check together: the snapshot's demand for .png, which
    // refuses x.jpg, has to accept .PNG.
    ParsedOptions parsed = parse({"--headless", "--snapshot", "19:CASE.PNG", "--record", "case.gIf"});
    EXPECT_TRUE(parsed.options) << parsed.message;
}

// The demo's length sets the read limit of a headless run, so that a fast pace does
// not stop it half-way; a limit given still holds.
TEST(Options, TheDemoRunsToItsEndAtAnyPace) {
    // 10000 and 0.01 are the ends of what --fps allows, apart from 0, so the demo is tried at its
    // fastest and its slowest fixed pace.
    for (const char* fps : {"5000", "10000", "0.01"}) {
        ParsedOptions parsed = parse({"--headless", "--demo", "--fps", fps});
        ASSERT_TRUE(parsed.options) << parsed.message;
        const RunOptions& run = parsed.options->run;
        // The script's keys are in order of their reads, so rbegin() is the last one. The limit
        // must be beyond that read, not equal to it, for the run to go on after the last key.
        EXPECT_GT(run.maxReads, run.script.keys.rbegin()->first) << fps;
        // The demo may raise the usual limit but never lower it.
        EXPECT_GE(run.maxReads, kDefaultMaxReads) << fps;
    }
    ParsedOptions parsed = parse({"--headless", "--demo", "--fps", "5000", "--max-reads", "50"});
    ASSERT_TRUE(parsed.options) << parsed.message;
    EXPECT_EQ(parsed.options->run.maxReads, 50u);
}

// Whole, valid UTF-8 sequences of ordinary text pass unchanged; what does not decode comes out
// byte by byte as \xNN in capitals.
TEST(OptionValue, PrintableKeepsTextAndUtf8AndEscapesTheRest) {
    EXPECT_EQ(printable("plain 1:x.png"), "plain 1:x.png");
    EXPECT_EQ(printable("\xc3\xa9t\xc3\xa9 \xe2\x82\xac"), "\xc3\xa9t\xc3\xa9 \xe2\x82\xac");  // été €
    EXPECT_EQ(printable("a\rb\x7f"), "a\\rb\\x7F");
    // Decoded carelessly, C0 AF gives 0 shifted up six bits plus 0x2F, a slash; UTF-8 allows the
    // one-byte form only.
    EXPECT_EQ(printable("\xc0\xaf"), "\\xC0\\xAF");           // an overlong '/'
    // These three bytes would give 0xD800, which UTF-8 may not carry.
    EXPECT_EQ(printable("\xed\xa0\x80"), "\\xED\\xA0\\x80");  // a surrogate
    // E2 announces three bytes and only two come, the same two that begin the euro sign above.
    // Both are escaped.
    EXPECT_EQ(printable("\xe2\x82"), "\\xE2\\x82");           // cut short
    // The length is given because a string built from the bare literal would stop at the zero byte
    // and hold only "a".
    EXPECT_EQ(printable(std::string("a\0b", 3)), "a\\x00b");
}

TEST(Options, VersionAndHelpAnswerToTheirShortFormsToo) {
    for (const char* word : {"-V", "--version"}) {
        ParsedOptions parsed = parse({word});
        EXPECT_FALSE(parsed.options) << word;
        EXPECT_EQ(parsed.exitStatus, 0) << word;
        // The two literals are joined by the compiler, so LITTLEINTRO_VERSION must be a string
        // literal, not a variable.
        EXPECT_EQ(parsed.message, "littleintro " LITTLEINTRO_VERSION) << word;
    }
    for (const char* word : {"-h", "--help"}) {
        ParsedOptions parsed = parse({word});
        EXPECT_EQ(parsed.exitStatus, 0) << word;
        // rfind from position 0 can match only at the very start, so this asks whether the message
        // begins so.
        EXPECT_EQ(parsed.message.rfind("littleintro: ", 0), 0u) << word;
        EXPECT_NE(parsed.message.find("Usage: littleintro [OPTIONS]"), std::string::npos) << parsed.message;
    }
}

// Checks with EXPECT, since gtest's ASSERT macros return nothing and cannot stand in a function
// that returns a value. After a failure the caller still gets the message.
std::string helpText() {
    ParsedOptions parsed = parse({"--help"});
    EXPECT_FALSE(parsed.options);
    EXPECT_EQ(parsed.exitStatus, 0);
    return parsed.message;
}

// If the file cannot be opened nothing is copied and the result is empty, so a caller has to check
// for that before searching it.
std::string readme() {
    std::ifstream file(LITTLEINTRO_README);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The help reads well in a terminal: within 80 columns, one blank line at most
// between parts, every option told in the program's own words.
TEST(Options, HelpFitsEightyColumnsInOneVoice) {
    std::string help = helpText();
    std::istringstream lines(help);
    bool blank = false;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(columnsOf(line), 80u) << line;
        EXPECT_FALSE(blank && line.empty()) << "two blank lines";
        // Set after the check, so that blank tells of the line before.
        blank = line.empty();
    }
    EXPECT_EQ(help.find("help message"), std::string::npos);
    EXPECT_EQ(help.find("ticks"), std::string::npos);
    // The loop cannot see this: getline gives no extra empty line for a single newline at the end.
    EXPECT_NE(help.back(), '\n');
}

// The help names the window's keys and the defaults, and the README tells of every
// option and every key the help names.
TEST(Options, HelpListsTheKeysAndDefaultsAndMatchesTheReadme) {
    std::string help = helpText();
    std::string manual = readme();
    ASSERT_FALSE(manual.empty()) << LITTLEINTRO_README;
    for (const char* key : {"SPACE", "ESC", "Alt+Enter", "Ctrl+F5", "Ctrl+F7", "Ctrl+F11", "Ctrl+F12", "Pause"}) {
        EXPECT_NE(help.find(key), std::string::npos) << key;
        // In the README a key must fill a table cell, with one space on each side; a mention in
        // running text does not count, nor does a cell padded to line up its column.
        EXPECT_NE(manual.find("| " + std::string(key) + " |"), std::string::npos) << key;
    }
    std::string words;  // the help as one line: its wrapping set aside
    std::istringstream all(help);
    // Reading by words drops line breaks and indents alike, so a phrase that the help wraps over
    // two lines can still be found.
    for (std::string word; all >> word;) words += (words.empty() ? "" : " ") + word;
    EXPECT_NE(words.find("default: 100,000 headless, none in the window"), std::string::npos);
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        size_t start = line.find("--");
        // Keeps only lines that open with a long option. In "  --scale N" both positions are 2; in
        // "  -h, --help" the dashes are at 6 but the text starts at 2, so the line is passed over,
        // as is prose that mentions an option.
        if (start == std::string::npos || line.find_first_not_of(' ') != start) continue;
        // Cuts at the first space or equals sign, so --fps=N gives --fps. With neither, the length
        // is huge and substr stops at the line's end.
        std::string option = line.substr(start, line.find_first_of(" =", start) - start);
        // Only the opening backtick is asked for, so the README may write a value after the name
        // inside the same quotes.
        EXPECT_NE(manual.find("`" + option), std::string::npos) << option << " is not in the README";
    }
}

}  // namespace
