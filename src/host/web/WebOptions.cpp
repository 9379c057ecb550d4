#include "host/web/WebOptions.h"

#include <cmath>
#include <cstdlib>

namespace {

// A rate of ticks a second, as --fps takes it: a number from 0 on.
double parseRate(const std::string& text) {
    char* end = nullptr;
    double rate = text.empty() ? -1 : std::strtod(text.c_str(), &end);
    if (rate < 0 || !std::isfinite(rate) || end != text.c_str() + text.size()) {
        throw ScriptError{"fps '" + text + "' is not a number of ticks a second from 0 on"};
    }
    return rate;
}

template <class T>
void setOnce(std::optional<T>& option, const std::string& name, T value) {
    if (option) throw ScriptError{name + " is given twice"};
    option = value;
}

}  // namespace

void WebOptions::set(const std::string& name, const std::string& value) {
    if (name == "keys") {
        if (!run.script.keys.empty()) throw ScriptError{"keys is given twice"};
        run.script.keys = parseKeys(value);
    } else if (name == "clock") {
        setOnce(run.script.clock, name, parseClock(value));
    } else if (name == "fps") {
        setOnce(run.fps, name, parseRate(value));
    } else if (name == "stop") {
        setOnce(stopRead, name, parseReadNumber(value));
    } else {
        throw ScriptError{"'" + name + "' is not an option of the page (keys, clock, fps, stop)"};
    }
}
