// little386: runs LITTLE.COM on an emulated 386 over the emulated PC, with the same
// script options as `littleintro --headless` and the same dumps, and tells how many
// instructions each frame took.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "host/files/CaptureFiles.h"
#include "host/files/OutputFile.h"
#include "host/run/IntroRun.h"
#include "host/run/OptionValue.h"
#include "host/run/ProgramStart.h"
#include "host/run/RunOptions.h"
#include "host/run/ScriptOptions.h"
#include "host/run/ScriptPlayer.h"
#include "host/run/StopSignals.h"
#include "host/run/Tell.h"
#include "platform/emulated/FrameMaker.h"
#include "tools/harness/FrameStats.h"
#include "tools/harness/Machine386.h"

namespace {

// Runs one DOS program on the emulated PC from a scripted command line and turns the outcome into
// a process status. Parsing settles the script, the limits and the program's bytes before a
// machine exists, so a bad command line is refused without running an instruction. The run then
// advances from one keyboard port read to the next: a single callback feeds the frame statistics,
// the optional profile and the script player. Once the CPU returns, the profile is written first,
// then the report, then the exit dump, and the player has the last word on the status.
struct HarnessOptions {
    std::string program;
    Script script;
    uint64_t maxReads = kDefaultMaxReads;
    // Counts instructions between two keyboard port reads, not reads; --max-instructions sets it.
    uint64_t readLimit = Machine386::kDefaultReadLimit;
    bool refuseResize = false;
    bool refuseAllocation = false;
    // Written only when the program ends by itself, not after a fault or a stop.
    std::optional<std::string> exitDump;
    std::optional<std::string> instructionCounts;
    bool quiet = false;
};

// The largest .COM: a segment less the PSP's 256 bytes and the stack's word.
constexpr uintmax_t kMostProgramBytes = 0x10000 - 0x100 - 2;

// Status 2 means the command line or the program file was refused before the run.
int refuse(const std::string& message) {
    tell(message);
    return 2;
}

// The program's bytes; throws ScriptError.
std::vector<uint8_t> readProgram(const std::string& path) {
    std::error_code error;
    // The error of this call is not looked at: a missing path merely gives false here, and
    // file_size then reports it. Folders are sorted out first because the size of one is
    // implementation-defined.
    if (std::filesystem::is_directory(path, error)) throw ScriptError{path + " is a folder, not a program"};
    uintmax_t size = std::filesystem::file_size(path, error);
    if (error) throw ScriptError{"cannot read " + path + ": " + error.message()};
    // The upper bound works out as 65,536 - 256 - 2 = 65,278, so a file of 65,278 bytes passes and
    // one of 65,279 is refused, as is an empty one.
    if (size == 0 || size > kMostProgramBytes) {
        throw ScriptError{path + " is " + std::to_string(size) + " bytes; a .COM has 1 to " +
                          std::to_string(kMostProgramBytes)};
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> program{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Stream buffer iterators leave the stream's state alone, so this catches a failed open; a
    // read that broke off shows only in the size comparison that follows.
    if (!file && !file.eof()) throw ScriptError{"cannot read " + path};
    if (program.size() != size) throw ScriptError{"cannot read " + path + " whole"};
    return program;
}

// Returns the exit status when the run must not start, or -1.
int parse(int argc, char** argv, HarnessOptions& options, std::vector<uint8_t>& program) {
    CLI::App app{
        "little386: LITTLE.COM on an emulated 386, scripted as littleintro --headless.\n"
        "Instructions are counted as the 386 executes them, each iteration of a rep string "
        "instruction as one.",
        "little386"};
    ScriptOptionTexts script;
    // Kept as text so that parseWholeNumber can check the range itself: 0 is refused, and no value
    // leaves the default standing.
    std::optional<std::string> readLimit;
    app.add_option("program", options.program, "The .COM to run.")->required()->type_name("LITTLE.COM");
    addScriptOptions(app, script, "100,000");
    app.add_flag("--refuse-resize", options.refuseResize, "DOS refuses to resize the program's block (int 21h 4Ah).");
    app.add_flag("--refuse-allocation", options.refuseAllocation, "DOS refuses the allocation (int 21h 48h).");
    app.add_option("--exit-dump", options.exitDump,
                   "Save the raw display memory when the program has ended, as --dump does.")
        ->type_name("FILE");
    app.add_option("--max-instructions", readLimit,
                   "Stop with status 3 after this many instructions without a read of the keyboard port "
                   "(default: 20,000,000).")
        ->type_name("N");
    app.add_option("--instruction-counts", options.instructionCounts,
                   "Write how often each instruction ran in each routine's frames, and its work, to FILE "
                   "(for tools/clock_model.py).")
        ->type_name("FILE");
    app.add_flag("--quiet", options.quiet, "No report of the run on stderr.");
    try {
        std::vector<std::string> words = emptyValuesApart(argc, argv);
        // These pointers lead into the strings of words, which must stay alive and unchanged until
        // the parse is over.
        std::vector<const char*> apart;
        for (const std::string& word : words) apart.push_back(word.c_str());
        app.parse(static_cast<int>(apart.size()), apart.data());
        options.script = buildScript(script);
        options.maxReads = maxReadsOf(script, kDefaultMaxReads);
        if (readLimit) options.readLimit = parseWholeNumber("--max-instructions", *readLimit, 1, UINT64_MAX);
        std::string reason;
        // Output paths are tried now, so that an unwritable one is refused with 2 instead of
        // failing after a long run.
        if (options.exitDump && !canWrite(*options.exitDump, reason)) throw ScriptError{"cannot write " + reason};
        if (options.instructionCounts && !canWrite(*options.instructionCounts, reason)) {
            throw ScriptError{"cannot write " + reason};
        }
        std::vector<std::string> others;
        if (options.exitDump) others.push_back(*options.exitDump);
        if (options.instructionCounts) others.push_back(*options.instructionCounts);
        checkOutputs(options.script, others);
        program = readProgram(options.program);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to stand before that one, or
        // --help would end as a refusal.
        std::printf("%s", app.help().c_str());
        // Output is buffered, so a failed write may show only at the flush. The 0 returned here
        // also ends the program, since run goes on only after a negative value.
        if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
        tell(std::string("cannot write to standard output: ") + std::strerror(errno));
        return 1;
    } catch (const CLI::ParseError& error) {
        return refuse(describeParseError(app, error));
    } catch (const ScriptError& error) {
        return refuse(error.message);
    } catch (const std::exception& error) {
        return refuse(error.what());
    }
    return -1;
}

std::string describe(const Machine386::ProgramRequests& record, const PcMachine& pc) {
    std::string modes;
    // Each mode is shown by its two hex digits, joined by commas: 0x13 followed by 0x03 gives
    // "13,03".
    for (uint8_t mode : record.modesSet)
        modes += (modes.empty() ? "" : ",") + std::to_string(mode >> 4) + std::to_string(mode & 15);
    char line[300];
    // Whether a request was made comes from the CPU's record, its outcome from the machine's
    // memory; "refused" therefore appears only for a request the program really made.
    std::snprintf(line, sizeof line,
                  "resize %s, allocation %s, block %s; modes set: %s; final mode %02X; keyboard reads %llu; "
                  "display writes %llu\n",
                  record.resizeAsked ? (pc.memory.resized ? "done" : "refused") : "not asked",
                  record.allocationAsked ? (pc.memory.allocated ? "done" : "refused") : "not asked",
                  record.freedTheBlock ? "freed" : "not freed", modes.empty() ? "none" : modes.c_str(), pc.vga.mode,
                  static_cast<unsigned long long>(pc.keyboardReads),
                  static_cast<unsigned long long>(record.displayWrites));
    return line;
}

// The run's status, with its line: a fault is 4, a stop its own status.
int exitStatus(const Machine386::Exit& exit, const HarnessOptions& options, const PcMachine& pc) {
    // A fault is looked at before a stop, and both return before the exit dump is written.
    if (!exit.fault.empty()) {
        tell("fault: " + exit.fault);
        return 4;
    }
    if (exit.stopped) {
        // A stop without a message ends silently, with its status alone.
        if (!exit.stopped->message.empty()) tell(exit.stopped->message);
        return exit.stopped->status;
    }
    std::string reason;
    if (options.exitDump && !writeFileAtomically(*options.exitDump, pc.vga.dump(), reason)) {
        tell(reason);
        return 1;
    }
    if (!options.quiet) std::fprintf(stderr, "ended through %s\n", exit.endedThrough);
    return 0;
}

int run(int argc, char** argv) {
    HarnessOptions options;
    std::vector<uint8_t> program;
    if (int status = parse(argc, argv, options, program); status >= 0) return status;

    // The CPU and the read callback use this machine by reference, so its owner is declared before
    // them and outlives both.
    auto owned = newMachine(options.script);
    PcMachine& pc = *owned;
    // Both refusals must be set before the CPU runs, because the program makes its DOS requests
    // during the run.
    pc.memory.refuseResize = options.refuseResize;
    pc.memory.refuseAllocation = options.refuseAllocation;
    Machine386 cpu(pc, program, options.readLimit);
    CaptureFiles files;
    ScriptPlayer player(options.script, options.maxReads, &files);
    FrameMaker frames;  // made only at the reads a snapshot wants them
    FrameStats stats;
    InstructionProfile profile;
    if (options.instructionCounts) cpu.countInstructions(profile);
    // Statistics and profile come before the player, so they take the mode as the read found it.
    // The captured locals must live until cpu.run() returns.
    auto onRead = [&](PcMachine& machine) {
        stats.onRead(machine.vga.mode, cpu.instructions());
        if (options.instructionCounts) profile.onRead(machine.vga.mode);
        player.onRead(machine, frames);
    };
    pc.onKeyboardRead(onRead);
    Machine386::Exit exit = cpu.run();
    // Written after a fault or a stop too, so the counts of an unfinished run are kept. A failed
    // write returns 1 at once, without the report or player.finish.
    if (options.instructionCounts) {
        std::string text = profile.text(), reason;
        if (!writeFileAtomically(*options.instructionCounts, std::vector<uint8_t>(text.begin(), text.end()), reason)) {
            tell(reason);
            return 1;
        }
    }

    if (!options.quiet) {
        std::fprintf(stderr, "%s%s%llu instructions in all (a rep string instruction counts each iteration)\n",
                     describe(cpu.requests(), pc).c_str(), stats.report().c_str(),
                     static_cast<unsigned long long>(cpu.instructions()));
    }
    // The argument is evaluated first, so the exit dump and any fault message are done before the
    // player finishes.
    return player.finish(exitStatus(exit, options, pc));
}

}  // namespace

int main(int argc, char** argv) {
    startProgram("little386");
    try {
        // Allocation failures in the machine's setup or the run end up here as status 1.
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        tell("out of memory");
        return 1;
    }
}
