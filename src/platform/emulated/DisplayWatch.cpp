/*
 * Compares the display's registers and memory, byte by byte, with the copies kept from the last
 * call, and replaces the copies that differ.
 */
#include "platform/emulated/DisplayWatch.h"

#include <algorithm>
#include <cstring>

#include "platform/emulated/Vga.h"
#include "platform/emulated/VgaRenderer.h"

namespace {

// Copies `from` into `kept` and says whether they differed.
bool keep(std::vector<uint8_t>& kept, const uint8_t* from, size_t size) {
    // The size test comes first: it makes the first call and a change of picture memory size count
    // as different, and keeps memcmp within `kept`.
    if (kept.size() == size && std::memcmp(kept.data(), from, size) == 0) return false;
    kept.assign(from, from + size);
    return true;
}

}  // namespace

bool DisplayWatch::changed(const Vga& vga, uint64_t frame) {
    scratch_.assign({vga.mode, vga.cursorRow, vga.cursorColumn, vga.cursorStartLine, vga.cursorEndLine,
                     static_cast<uint8_t>(blinkPhase(vga, frame))});
    scratch_.insert(scratch_.end(), vga.dac.begin(), vga.dac.end());
    scratch_.insert(scratch_.end(), vga.attributeRegisters.begin(), vga.attributeRegisters.end());
    bool differs = keep(state_, scratch_.data(), scratch_.size());
    if (vga.mode == 0x13) {
        // keep stands left of || so that it runs even when the registers differ; skipped, it would
        // leave old bytes in memory_ and the next call would report the change again.
        differs = keep(memory_, vga.linear.data(), 320 * 200) || differs;
    } else if (vga.mode == 0x12) {
        // Planes 0 to 3 are 64 KiB apart; the picture uses the first 38,400 bytes of each.
        differs = keep(memory_, vga.planes.data(), 3 * Vga::kPlaneBytes + 80 * 480) || differs;
    } else {
        differs = keep(memory_, vga.text.data(), 4000) || differs;
    }
    return differs;
}
