/*
 * Turns the text of script options into checked values: key events by read number, captures and a
 * clock time. Each parser returns a complete value or throws ScriptError, so a caller gets no
 * partial result. The read numbers before = and : go through one shared check.
 */
#include "host/Script.h"

#include <set>
#include <sstream>

namespace {

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

uint8_t parseCode(const std::string& text) {
    // A single digit is both front and back, so two checks cover either length and stoul meets no
    // sign or space.
    if (text.empty() || text.size() > 2 || !isHexDigit(text[0]) || !isHexDigit(text.back())) {
        throw ScriptError{"scan code '" + text + "' is not one or two hex digits"};
    }
    return static_cast<uint8_t>(std::stoul(text, nullptr, 16));
}

uint8_t parseBcdField(const std::string& text, const std::string& whole) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '5' || text[1] < '0' || text[1] > '9') {
        throw ScriptError{"clock '" + whole + "' is not MM:SS with each field 00 to 59"};
    }
    // Packs one decimal digit into each nibble: 59 becomes 0x59, not 0x3B.
    return static_cast<uint8_t>((text[0] - '0') << 4 | (text[1] - '0'));
}

}  // namespace

uint64_t parseReadNumber(const std::string& text) {
    // Any 19 digits fit in 64 bits, so stoull cannot overflow. Malformed text becomes 0, which is
    // refused together with a real 0.
    bool digits = !text.empty() && text.size() <= 19 && text.find_first_not_of("0123456789") == std::string::npos;
    uint64_t value = digits ? std::stoull(text) : 0;
    if (value == 0) throw ScriptError{"read number '" + text + "' is not a whole number from 1 on"};
    return value;
}

std::map<uint64_t, uint8_t> parseKeys(const std::string& text) {
    std::map<uint64_t, uint8_t> keys;
    std::stringstream events(text);
    std::string event;
    while (std::getline(events, event, ',')) {
        size_t equals = event.find('=');
        if (equals == std::string::npos) throw ScriptError{"key event '" + event + "' is not READ=CODE"};
        uint64_t read = parseReadNumber(event.substr(0, equals));
        if (!keys.emplace(read, parseCode(event.substr(equals + 1))).second) {
            throw ScriptError{"read " + std::to_string(read) + " has two key events"};
        }
    }
    // getline yields no empty piece after a final comma, so "5=1c," is caught only here. Testing
    // keys first keeps back() off an empty text.
    if (keys.empty() || text.back() == ',') throw ScriptError{"key script '" + text + "' is malformed"};
    return keys;
}

Capture parseCapture(const std::string& text) {
    // The first colon splits, so the file name may hold more: 5:a:b.png is read 5 into a:b.png.
    size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size()) {
        throw ScriptError{"capture '" + text + "' is not READ:FILE"};
    }
    return {parseReadNumber(text.substr(0, colon)), text.substr(colon + 1)};
}

CmosClock::Time parseClock(const std::string& text) {
    if (text.size() != 5 || text[2] != ':') throw ScriptError{"clock '" + text + "' is not MM:SS"};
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
