/*
 * Builds the suffix that follows the window's title from three flags, and words the pace a speed
 * key sets.
 */
#include "host/window/TitleMarks.h"

#include <cstdio>

#include "host/window/Display.h"

void TitleMarks::show(bool recording, bool paused, bool flashesMore) {
    std::string mark = recording ? " [REC]" : "";
    if (paused) mark += " - paused (Pause goes on)";
    if (flashesMore) mark += " - faster speeds flash more";
    // shown_ starts empty, so a first call without flags leaves the title untouched.
    if (mark != shown_) display_.setTitleMark(mark);
    shown_ = mark;
}

std::string paceNote(double ticksPerSecond) {
    if (ticksPerSecond <= 0) return "as fast as it can";
    char note[48];
    std::snprintf(note, sizeof note, "%.2f keyboard reads a second", ticksPerSecond);
    return note;
}
