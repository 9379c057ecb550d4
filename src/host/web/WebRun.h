#pragma once
#include <cstdint>
#include <string>

struct WebOptions;

// Runs the intro in the page until it ends (0), halts at the `stop` read (3), or
// fails: at each read of the keyboard port the picture is shown once the ticks due
// have been run, control goes to the page until the next tick, and the script acts
// on top of the keys that came in meanwhile.
int runInPage(const WebOptions& options);

// A key of the page's keyboard, by USB HID usage id (which KeyboardEvent.code
// names): the last of its set-1 bytes joins the keyboard's line to the port, which
// page_key reports when a read takes it. Returns that byte, or -1 if the key sends
// nothing or no run is going on.
int pressKeyInPage(uint16_t usage, bool down);

// The mode of the run going on (03h, 13h or 12h), or -1 when none is.
int modeInPage();

// The text on the screen of the run going on, in a text mode: its rows that hold
// anything, as lines of text (the title for a screen reader); "" in a graphics mode.
std::string textInPage();
