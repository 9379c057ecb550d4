#pragma once
#include <string>

class Display;

// The lasting marks after the window's title: a recording, the pause, a pace that
// flashes more than the original's. The title is set only when they change.
class TitleMarks {
public:
    explicit TitleMarks(Display& display) : display_(display) {}

    void show(bool recording, bool paused, bool flashesMore);

private:
    Display& display_;
    std::string shown_;  // as last set
};

// What a speed key brings, for a moment in the title: "12.50 keyboard reads a
// second", or "as fast as it can" where no tick is waited for.
std::string paceNote(double ticksPerSecond);
