/*
 * Parses the texts of a scripted run into key events, captures and a clock time. Each parser
 * splits its text at the separators, has the pieces checked and throws ScriptError at the first
 * fault, so no partial result comes back.
 */
#include "host/run/Script.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

#include "host/run/OptionValue.h"

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

uint8_t parseCode(std::string_view text) {
    uint8_t code = 0;
    // With at most two characters, the first and the last are all of them. Checking both matters
    // because from_chars would read "5g" as 5 and report no error.
    if (text.empty() || text.size() > 2 || !isHexDigit(text[0]) || !isHexDigit(text.back()) ||
        std::from_chars(text.data(), text.data() + text.size(), code, 16).ec != std::errc{}) {
        throw ScriptError{"expected a scan code of one or two hex digits, " + got(text)};
    }
    return code;
}

uint8_t parseBcdField(const std::string& text, const std::string& whole) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '5' || text[1] < '0' || text[1] > '9') {
        throw ScriptError{"expected MM:SS with each field 00 to 59, " + got(whole)};
    }
    // Each digit takes four bits: "34" becomes 0x34, not 34.
    return static_cast<uint8_t>((text[0] - '0') << 4 | (text[1] - '0'));
}

}  // namespace

uint64_t parseReadNumber(const std::string& text) { return parseWholeNumber("read number", text, 1, UINT64_MAX); }

std::map<uint64_t, uint8_t> parseKeys(const std::string& text) {
    std::map<uint64_t, uint8_t> keys;
    for (size_t start = 0; start < text.size();) {
        // The last event has no comma after it; the end of the text stands in, which puts `start`
        // past the end and finishes the loop.
        size_t comma = std::min(text.find(',', start), text.size());
        std::string event = text.substr(start, comma - start);
        start = comma + 1;
        size_t equals = event.find('=');
        if (equals == std::string::npos) throw ScriptError{"expected READ=CODE for each key event, " + got(event)};
        uint64_t read = parseReadNumber(event.substr(0, equals));
        // emplace leaves an existing entry alone and reports it, so a second event at the same
        // read is refused instead of lost.
        if (!keys.emplace(read, parseCode(event.substr(equals + 1))).second) {
            throw ScriptError{"read " + std::to_string(read) + " has two key events"};
        }
    }
    // A trailing comma ends the loop before an empty event is seen, so it is caught here. The
    // empty case comes first because back() needs a character.
    if (keys.empty() || text.back() == ',') throw ScriptError{"expected READ=CODE,..., " + got(text)};
    return keys;
}

Capture parseCapture(const std::string& text) {
    // The first colon splits, so the file name may hold more: "19:a:b.png" names "a:b.png".
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) {
        throw ScriptError{"expected READ:FILE, " + got(text)};
    }
    return {parseReadNumber(text.substr(0, colon)), text.substr(colon + 1)};
}

CmosClock::Time parseClock(const std::string& text) {
    if (text.size() != 5 || text[2] != ':') throw ScriptError{"expected MM:SS, " + got(text)};
    return {parseBcdField(text.substr(0, 2), text), parseBcdField(text.substr(3, 2), text)};
}

void checkDistinctReads(const std::vector<Capture>& captures, const std::string& option) {
    std::set<uint64_t> seen;
    for (const Capture& capture : captures) {
        if (!seen.insert(capture.read).second) {
            throw ScriptError{option + " is given twice for read " + std::to_string(capture.read)};
        }
    }
}
