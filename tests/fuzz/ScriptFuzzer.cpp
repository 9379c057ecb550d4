// The script's parsers and the value checks, fuzzed: the first byte picks one, the
// rest is its text. Each either gives a value within its contract or throws
// ScriptError with a reason; what is accepted, written out again, reads back the same.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "host/run/OptionValue.h"
#include "host/run/Script.h"

namespace {

void require(bool condition) {
    // An abort is what the fuzzer reports as a crash, and unlike assert it stays in a build with
    // NDEBUG.
    if (!condition) std::abort();
}

std::string hex(uint8_t value) {
    const char* digits = "0123456789ABCDEF";
    return std::string{digits[value >> 4], digits[value & 15]};
}

void keys(const std::string& text) {
    std::map<uint64_t, uint8_t> parsed = parseKeys(text);
    require(!parsed.empty());
    std::string again;
    // The map holds one code per read, in ascending order, so the text may differ from the input;
    // only the parsed values are compared. Reads 1 and 2 become "1=39,2=B9".
    for (const auto& [read, code] : parsed) {
        require(read >= 1);
        again += (again.empty() ? "" : ",") + std::to_string(read) + "=" + hex(code);
    }
    require(parseKeys(again) == parsed);
}

void clock(const std::string& text) {
    CmosClock::Time time = parseClock(text);
    // Both are binary-coded decimal, a digit in each half: 0x59 passes, 0x60 fails on its tens and
    // 0x5A on its units.
    require(time.minutes >> 4 <= 5 && (time.minutes & 15) <= 9 && time.seconds >> 4 <= 5 && (time.seconds & 15) <= 9);
}

void capture(const std::string& text) {
    Capture parsed = parseCapture(text);
    require(parsed.read >= 1 && !parsed.path.empty());
    // "007:a" is written back as "7:a", so a text that starts with 0 needn't match.
    require(text == std::to_string(parsed.read) + ":" + parsed.path || text[0] == '0');  // leading zeros
}

void wholeNumber(const std::string& text) {
    uint64_t value = parseWholeNumber("--n", text, 3, 1000);
    require(value >= 3 && value <= 1000);
}

void decimal(const std::string& text) {
    double value = parseDecimal("--rate", text, 0.01, 10000, "as fast as it can");
    // Zero is accepted beside the range. A NaN fails every comparison here and aborts.
    require(value == 0 || (value >= 0.01 && value <= 10000));
}

void escape(const std::string& text) {
    std::string shown = printable(text);
    for (unsigned char c : shown) require(c >= 0x20 && c != 0x7F);
    // Escaping twice must change nothing more, so the output can't contain anything that would be
    // escaped again.
    require(printable(shown) == shown);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The empty input has to be gone by now: size - 1 would wrap round.
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 6) {
            case 0:
                keys(text);
                break;
            case 1:
                clock(text);
                break;
            case 2:
                capture(text);
                break;
            case 3:
                wholeNumber(text);
                break;
            case 4:
                decimal(text);
                break;
            case 5:
                escape(text);
                break;
        }
    } catch (const ScriptError& error) {
        // Only ScriptError counts as a refusal; another exception leaves this function and ends
        // the run.
        require(!error.message.empty());
    }
    return 0;
}
