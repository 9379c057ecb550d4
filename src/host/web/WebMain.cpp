// The page's entry points, called from littleintro.js.
#include <emscripten/emscripten.h>

#include <string>

#include "host/web/WebOptions.h"
#include "host/web/WebRun.h"

namespace {
WebOptions options;
std::string lastError;
}  // namespace

extern "C" {

// One name=value pair of the page's query; returns "" or a one-line reason.
EMSCRIPTEN_KEEPALIVE const char* web_option(const char* name, const char* value) {
    try {
        options.set(name, value);
        lastError.clear();
    } catch (const ScriptError& error) {
        lastError = error.message;
    }
    return lastError.c_str();
}

// Runs the intro with the options given: 0 when it ends, 3 when halted at `stop`.
EMSCRIPTEN_KEEPALIVE int web_run() { return runInPage(options); }

// A key of the page, by HID usage: the byte the port now holds, or -1.
EMSCRIPTEN_KEEPALIVE int web_key(int usage, int down) {
    return pressKeyInPage(static_cast<uint16_t>(usage), down != 0);
}
}
