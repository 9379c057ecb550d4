#include "host/recording/RecordingOptions.h"

#include <algorithm>

#include "host/run/Script.h"

namespace {

bool isRange(const std::string& text) {
    return !text.empty() && text.front() >= '0' && text.front() <= '9' &&
           std::count(text.begin(), text.end(), '-') == 1 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

}  // namespace

// A name is taken whole unless what comes before its first colon is a range of
// reads: "./200-900:x.gif" is the file of that name.
RecordingRequest parseRecordingRequest(const std::string& text) {
    size_t colon = text.find(':');
    if (colon == std::string::npos || !isRange(text.substr(0, colon))) return {text};
    size_t dash = text.find('-');
    RecordingRequest request{text.substr(colon + 1)};
    request.first = parseReadNumber(text.substr(0, dash));
    if (dash + 1 < colon) request.last = parseReadNumber(text.substr(dash + 1, colon - dash - 1));
    if (request.last < request.first) {
        throw ScriptError{"expected FIRST-LAST:FILE with FIRST at most LAST, got " + text.substr(0, colon)};
    }
    if (request.path.empty()) throw ScriptError{"expected FIRST-LAST:FILE, got " + text};
    return request;
}
