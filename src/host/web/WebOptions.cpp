#include "host/web/WebOptions.h"

#include "host/run/OptionValue.h"

namespace {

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
        setOnce(run.fps, name, parseDecimal("fps", value, kLeastFps, kMostFps, "as fast as it can"));
    } else if (name == "stop") {
        setOnce(stopRead, name, parseReadNumber(value));
    } else {
        throw ScriptError{"'" + name + "' is not an option of the page (keys, clock, fps, stop)"};
    }
}
