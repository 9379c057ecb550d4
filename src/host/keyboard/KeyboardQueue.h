#pragma once
#include <cstdint>
#include <deque>
#include <optional>

#include "host/keyboard/PcKeyboard.h"

// The last byte of each key event on its way to port 60h. The intro polls the port
// and acts on a change of its byte, so a press and its release that both come
// between two reads would show only as the release, and the press would be lost (a
// quick tap, or any key at a slow pace). Here each byte waits in line until the read
// before it has taken the one ahead: at most one new byte a read, none skipped.
// Scripts set the port themselves and never go through here.
class KeyboardQueue {
public:
    // A key event: its last byte joins the line, unless it is the last byte there
    // already (a typematic repeat, which the intro would not see as a change). A
    // full line keeps its first bytes and ends with the newest one.
    void send(const ScanBytes& bytes);

    // At a read of the port, before it takes its byte: the byte that comes to the
    // port now, if one waits.
    std::optional<uint8_t> take();

    // The line empties (a new run).
    void clear() { waiting_.clear(); }

    // What the line holds at most: a keyboard controller's buffer.
    static constexpr size_t kCapacity = 16;

private:
    std::deque<uint8_t> waiting_;
};
