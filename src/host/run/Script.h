#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/emulated/CmosClock.h"

// A scripted run, the contract every runner of the intro shares:
//   --keys R=CODE,...   from the R-th read of the keyboard port on, the port holds CODE (hex)
//   --clock MM:SS       the BCD bytes of CMOS registers 02h and 00h
//   --snapshot R:FILE   the screen as a PNG, at the R-th read
//   --dump R:FILE       the raw display memory, at the R-th read
struct Capture {
    uint64_t read;
    std::string path;
};

struct Script {
    std::map<uint64_t, uint8_t> keys;
    std::vector<Capture> snapshots;
    std::vector<Capture> dumps;
    std::optional<CmosClock::Time> clock;
};

// Each parser throws ScriptError with a one-line reason for malformed input.
struct ScriptError {
    std::string message;
};

// Runs `parse` and puts `name: ` (an option or a page parameter) before the reason
// of any ScriptError it throws.
template <typename Parse>
auto forOption(const std::string& name, Parse parse) {
    try {
        return parse();
    } catch (const ScriptError& error) {
        throw ScriptError{name + ": " + error.message};
    }
}

// "5=39,6=B9": read numbers from 1, codes as one or two hex digits, no read twice.
std::map<uint64_t, uint8_t> parseKeys(const std::string& text);

// "19:semi.png": a read number, a colon, a file name.
Capture parseCapture(const std::string& text);

// "12:34": minutes and seconds, each 00 to 59, taken as BCD bytes.
CmosClock::Time parseClock(const std::string& text);

// A positive decimal number that fits in 64 bits.
uint64_t parseReadNumber(const std::string& text);

// Fails on two captures of one kind at the same read.
void checkDistinctReads(const std::vector<Capture>& captures, const std::string& option);
