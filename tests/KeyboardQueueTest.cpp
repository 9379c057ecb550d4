// The keyboard's line to the port: a press and its release that come between two
// reads are both seen, a read apart, so a quick tap at any pace reaches the intro.
#include <gtest/gtest.h>

#include <vector>

#include "host/keyboard/KeyboardQueue.h"
#include "host/keyboard/PcKeyboard.h"
#include "host/run/IntroRun.h"
#include "host/run/RunStopped.h"
#include "platform/emulated/PcMachine.h"

namespace {

constexpr HidUsage kSpace = 0x2C;
constexpr HidUsage kEscape = 0x29;
constexpr HidUsage kUp = 0x52;

// What the port holds at each of `reads` reads, after `events` (press or release of
// a usage) have all come before the first.
std::vector<uint8_t> portAtReads(const std::vector<std::pair<HidUsage, bool>>& events, int reads) {
    KeyboardQueue line;
    for (auto [usage, down] : events) line.send(down ? pressBytes(usage) : releaseBytes(usage));
    std::vector<uint8_t> port;
    uint8_t byte = 0x9C;
    for (int i = 0; i < reads; ++i) {
        if (auto next = line.take()) byte = *next;
        port.push_back(byte);
    }
    return port;
}

TEST(KeyboardQueue, EachByteComesToThePortOneReadAfterTheOneAhead) {
    struct Case {
        const char* what;
        std::vector<std::pair<HidUsage, bool>> events;
        std::vector<uint8_t> port;
    };
    const Case cases[] = {
        {"a tap", {{kSpace, true}, {kSpace, false}}, {0x39, 0xB9, 0xB9}},
        {"two taps", {{kSpace, true}, {kSpace, false}, {kSpace, true}, {kSpace, false}}, {0x39, 0xB9, 0x39, 0xB9}},
        {"an extended key: its last byte", {{kUp, true}, {kUp, false}}, {0x48, 0xC8, 0xC8}},
        {"a key held with its repeats", {{kSpace, true}, {kSpace, true}, {kSpace, true}}, {0x39, 0x39}},
        {"SPACE, then ESC over it",
         {{kSpace, true}, {kEscape, true}, {kSpace, false}, {kEscape, false}},
         {0x39, 0x01, 0xB9, 0x81, 0x81}},
        {"nothing", {}, {0x9C, 0x9C}},
    };
    for (const Case& c : cases) EXPECT_EQ(portAtReads(c.events, static_cast<int>(c.port.size())), c.port) << c.what;
}

TEST(KeyboardQueue, AFullLineEndsWithTheNewestByte) {
    KeyboardQueue line;
    for (size_t i = 0; i < KeyboardQueue::kCapacity + 4; ++i) line.send(pressBytes(i % 2 ? kSpace : kEscape));
    line.send(releaseBytes(kSpace));
    std::vector<uint8_t> taken;
    while (auto byte = line.take()) taken.push_back(*byte);
    ASSERT_EQ(taken.size(), KeyboardQueue::kCapacity);
    EXPECT_EQ(taken.front(), 0x01);
    EXPECT_EQ(taken.back(), 0xB9) << "the key is not left down";
}

// The intro itself, paced by a host that gets every key as a press and a release
// between the same two reads, as a quick tap at a slow pace does: SPACE at the title
// still goes on to the first routine, and ESC twice to the end.
TEST(KeyboardQueue, TapsBetweenTwoReadsTakeTheIntroThroughToTheEnd) {
    PcMachine machine;
    machine.clock.fixed = CmosClock::Time{0, 0};
    KeyboardQueue line;
    std::vector<uint8_t> modes{0};  // by read
    std::vector<std::pair<uint64_t, HidUsage>> taps{{5, kSpace}, {30, kEscape}, {200, kEscape}};
    auto onRead = [&](PcMachine& m) {
        if (m.keyboardReads > 2000) throw RunStopped{3, ""};
        for (auto [read, usage] : taps) {
            if (read == m.keyboardReads) {
                line.send(pressBytes(usage));
                line.send(releaseBytes(usage));
            }
        }
        if (auto byte = line.take()) m.keyboardPort = *byte;
        modes.push_back(m.vga.mode);
    };
    machine.onKeyboardRead(onRead);
    EXPECT_EQ(runIntro(machine), 0);
    ASSERT_EQ(machine.keyboardReads, 200u) << "ended at the second ESC";
    EXPECT_EQ(modes[6], 0x03);
    EXPECT_EQ(modes[7], 0x13) << "SPACE went on from the title";
    EXPECT_EQ(modes[32], 0x12) << "ESC went on to the second routine";
}

}  // namespace
