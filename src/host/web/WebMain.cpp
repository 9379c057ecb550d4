// The intro's exports, which the page's modules (page.js and those it imports) call
// through the module that littleintro.js makes.
#include <emscripten/emscripten.h>

#include <string>
#include <vector>

#include "host/run/LateTick.h"
#include "host/run/ModePace.h"
#include "host/run/OptionValue.h"
#include "host/web/PageView.h"
#include "host/web/WebOptions.h"
#include "host/web/WebRun.h"
#include "platform/emulated/MonitorGeometry.h"
#include "platform/emulated/NearestMap.h"

namespace {
WebOptions options;
std::string lastError;
std::string lastNote;
std::string screenText;
std::vector<uint32_t> lastMap;  // the map web_nearest_map made last
// The name and the value of a query's pair, written by the page (web_query_text).
std::string queryTexts[2];
constexpr size_t kMostValueBytes = 1 << 20;  // a query's value, 100,000 key events and more
}  // namespace

extern "C" {

// Room for the name (0) or the value (1) of the next pair, `bytes` long, which the
// page writes there: strings of any length pass through the heap, NUL bytes too,
// never over the stack (a ?keys= of a megabyte would not fit on it).
EMSCRIPTEN_KEEPALIVE char* web_query_text(int which, size_t bytes) {
    std::string& text = queryTexts[which & 1];
    text.assign(bytes, '\0');
    return text.data();
}

// The pair the page has written; returns "" or a one-line reason, with its control
// characters escaped (a NUL, an ESC, a turn of direction). A name that is not the
// page's is left alone: the note says so.
EMSCRIPTEN_KEEPALIVE const char* web_option() {
    const std::string& name = queryTexts[0];
    const std::string& value = queryTexts[1];
    lastNote.clear();
    if (!WebOptions::knows(name)) {
        lastNote = "ignoring the address's parameter " + printable(name) + ": the page takes " + WebOptions::names();
        return "";
    }
    lastError.clear();
    try {
        if (value.size() > kMostValueBytes) {
            throw ScriptError{name + ": a value of at most " + std::to_string(kMostValueBytes) + " bytes, got " +
                              std::to_string(value.size())};
        }
        options.set(name, value);
    } catch (const ScriptError& error) {
        lastError = printable(error.message);
    }
    return lastError.c_str();
}

// What the last web_option left alone, or "" (a line for the console).
EMSCRIPTEN_KEEPALIVE const char* web_option_note() { return lastNote.c_str(); }

// The window's geometry, for the page: the largest 4:3 area in a surface of this
// size, as four 32-bit words (x, y, width, height) that the page reads at once.
static_assert(sizeof(Area) == 16 && sizeof(PictureSize) == 8);
EMSCRIPTEN_KEEPALIVE const Area* web_picture_area(int width, int height) {
    static Area area;
    area = pictureArea(width, height);
    return &area;
}

// How many times a source pixel is repeated across `target` before the smooth scale.
EMSCRIPTEN_KEEPALIVE int web_whole_multiple(int source, int target) { return wholeMultiple(source, target); }

// The 2D painter's view (PageView): its size in device pixels, the 4:3 area's (0 × 0
// for none, under the WebGL painter).
EMSCRIPTEN_KEEPALIVE void web_view_size(int width, int height) { pageView().resize(width, height); }

// Makes the view again where the picture changed since (all of it if `whole`); the
// number of puts, which the page makes into #view from the view's image (PageView).
EMSCRIPTEN_KEEPALIVE int web_view_draw(int whole) { return pageView().draw(whole != 0); }
EMSCRIPTEN_KEEPALIVE const uint32_t* web_view_pixels() { return pageView().pixels(); }
EMSCRIPTEN_KEEPALIVE const int32_t* web_view_puts() { return pageView().puts(); }

// A screenshot's size for a picture of this size, as two 32-bit words (width, height).
EMSCRIPTEN_KEEPALIVE const PictureSize* web_monitor_size(uint32_t width, uint32_t height) {
    static PictureSize size;
    size = monitorSize(width, height);
    return &size;
}

// The recordings' map by nearest neighbours, for the page's screenshot and recording:
// for each of `size` pixels, the one of `sourceSize` it shows (`size` words, which the
// page copies before the next call).
EMSCRIPTEN_KEEPALIVE const uint32_t* web_nearest_map(uint32_t sourceSize, uint32_t size) {
    lastMap = nearestMap(sourceSize, size);
    return lastMap.data();
}

// The window's rule for a late tick (run/LateTick.h), for the page's pace, in ms.
EMSCRIPTEN_KEEPALIVE double web_schedule_from(double due, double now, double period, double wakeStep) {
    return scheduleFrom(due, now, period, wakeStep);
}

// Runs the intro with the options given: 0 when it ends, 3 when halted at `stop`.
EMSCRIPTEN_KEEPALIVE int web_run() { return runInPage(options); }

// A key of the page, by HID usage: the byte the port now holds, or -1.
EMSCRIPTEN_KEEPALIVE int web_key(int usage, int down) {
    return pressKeyInPage(static_cast<uint16_t>(usage), down != 0);
}

// The browser asks for reduced motion (prefers-reduced-motion): the pace is held down
// as --reduced-motion holds it, from the next run on.
EMSCRIPTEN_KEEPALIVE void web_reduced_motion(int reduced) { options.run.reducedMotion = reduced != 0; }

// 1 if the run's pace goes above twice the refresh in any mode, where the intro
// flashes more than the original.
EMSCRIPTEN_KEEPALIVE int web_flashes_more() {
    ModePace pace(options.run.fps, options.run.reducedMotion);
    return pace.flashesMore(0x03) || pace.flashesMore(0x13) || pace.flashesMore(0x12) ? 1 : 0;
}

// The display mode of the run going on, or -1.
EMSCRIPTEN_KEEPALIVE int web_mode() { return modeInPage(); }

// The text on the screen in a text mode (see textInPage), or "".
EMSCRIPTEN_KEEPALIVE const char* web_screen_text() {
    screenText = textInPage();
    return screenText.c_str();
}
}
