// The command line, fuzzed: the input is littleintro's arguments, separated by NUL
// bytes. Whatever they are, parseOptions returns (it never exits), a refusal is
// status 2 and one printable line, and what it accepts is within the options' bounds.
//
// Paths reach the filesystem (a probe file is made and removed where an output would
// go), so the fuzzer runs in a folder of its own and inputs with a '/' are skipped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/Options.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

bool printableLine(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string input(reinterpret_cast<const char*>(data), size);
    if (input.find('/') != std::string::npos) return 0;
    std::vector<std::string> words{"littleintro"};
    for (size_t start = 0; start <= input.size();) {
        size_t end = std::min(input.find('\0', start), input.size());
        words.push_back(input.substr(start, end - start));
        start = end + 1;
    }
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());
    ParsedOptions parsed = parseOptions(static_cast<int>(argv.size()), argv.data());
    if (parsed.options) {
        const HostOptions& options = *parsed.options;
        require(parsed.exitStatus == 0);
        require(options.run.maxReads >= 1);
        require(!options.run.fps || *options.run.fps == 0 ||
                (*options.run.fps >= kLeastFps && *options.run.fps <= kMostFps));
        require(!options.window.scale || (*options.window.scale >= 1 && *options.window.scale <= kMostScale));
        for (const Capture& capture : options.run.script.snapshots) require(capture.read >= 1);
        require(!options.headless || !options.window.scale);
    } else if (parsed.exitStatus == 2) {
        require(parsed.message.rfind("littleintro: ", 0) == 0);
        require(printableLine(parsed.message));
    } else {
        // --help, or --version: "littleintro VERSION".
        require(parsed.exitStatus == 0);
        require(parsed.message.find("Usage:") != std::string::npos || parsed.message.rfind("littleintro ", 0) == 0);
    }
    return 0;
}
