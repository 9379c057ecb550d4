#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The values of the command line, checked one way for every option and every runner:
// counts are decimal whole numbers (010 is ten, 0x10 is refused), rates decimal
// numbers, each within its bounds. Each parser throws ScriptError with a reason
// that names the option, the value and what is allowed:
//   --scale: expected a whole number from 1 to 8, got 0
//   --max-reads: expected a whole number from 1 up, got 0x10

// A decimal whole number from `least` to `most` (UINT64_MAX: no bound but the type's).
uint64_t parseWholeNumber(std::string_view option, const std::string& text, uint64_t least, uint64_t most);

// A decimal number from `least` to `most`, or exactly 0 when `zeroMeans` says what 0
// does ("as fast as it can"); no exponent, no nan or inf.
double parseDecimal(std::string_view option, const std::string& text, double least, double most,
                    std::string_view zeroMeans = {});

// One of the names in `choices` (in any case), as its place in the list:
//   --filter: expected sharp, nearest or linear, got bogus
size_t parseChoice(std::string_view option, const std::string& text, std::span<const std::string_view> choices);

// The text as it may appear in a one-line message: control characters, C1 codes and
// bytes that are not UTF-8 become escapes (\n, \t, \x1B), and so do the characters
// that turn the direction of the text (\u202E), so that a message from any argument
// stays one line, reads as it is and cannot drive the terminal.
std::string printable(std::string_view text);

// The command line with each `--name=` (an empty value, written with `=`) as `--name`
// and an empty word: the option gets its empty value, which its check refuses, and
// never takes the word after it for its value.
std::vector<std::string> emptyValuesApart(int argc, const char* const* argv);

// "got 0", or "got nothing" for an empty value: the end of a refusal.
std::string got(std::string_view text);
