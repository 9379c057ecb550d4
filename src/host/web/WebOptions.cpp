/*
 * Turns the address's name=value pairs into run options: the name picks a parser, and the result
 * is stored once. knows and names share one table, but set has its own chain of comparisons, so a
 * new parameter must be added to both. A refused pair throws before it is stored, which leaves the
 * options taken earlier as they were.
 */
#include "host/web/WebOptions.h"

#include <array>

#include "host/run/OptionValue.h"

namespace {

constexpr std::array<const char*, 5> kNames{"keys", "clock", "fps", "stop", "loop"};

template <class T>
void setOnce(std::optional<T>& option, const std::string& name, T value) {
    // Presence is tested, not the value, so a stored 0 counts as given. The callers parse first: a
    // second value that is also malformed is reported as malformed.
    if (option) throw ScriptError{name + ": given twice"};
    option = value;
}

}  // namespace

bool WebOptions::knows(const std::string& name) {
    for (const char* known : kNames) {
        if (name == known) return true;
    }
    return false;
}

std::string WebOptions::names() {
    std::string list;
    for (const char* known : kNames) list += (list.empty() ? "" : ", ") + std::string(known);
    return list;
}

void WebOptions::set(const std::string& name, const std::string& value) {
    if (name == "keys") {
        if (!run.script.keys.empty()) throw ScriptError{"keys: given twice"};
        run.script.keys = forOption(name, [&] { return parseKeys(value); });
    } else if (name == "clock") {
        setOnce(run.script.clock, name, forOption(name, [&] { return parseClock(value); }));
    } else if (name == "fps") {
        setOnce(run.fps, name, parseDecimal("fps", value, kLeastFps, kMostFps, "as fast as it can"));
    } else if (name == "stop") {
        setOnce(stopRead, name, parseWholeNumber("stop", value, 1, UINT64_MAX));
    } else if (name == "loop") {
        // ?loop, as a switch is written in an address; ?loop=1 too.
        if (value != "" && value != "1") throw ScriptError{"loop: expected nothing or 1, " + got(value)};
        if (run.loop) throw ScriptError{"loop: given twice"};
        run.loop = true;
    }
}
