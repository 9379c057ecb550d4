// UEFI's key presses as the PC keyboard's bytes: a scan code or the character typed,
// with or without Shift, to the set-1 make code of the key of a US keyboard.
#include <gtest/gtest.h>

#include "host/uefi/UefiKey.h"

TEST(UefiKey, APressIsTheKeyThatTypesIt) {
    struct Case {
        UefiKeyPress press;
        ScanBytes make;  // nothing for a press of no PC key
    };
    const Case cases[] = {
        {{kUefiEscape, 0}, {1, {0x01}}},
        {{0, u' '}, {1, {0x39}}},
        {{0, u'a'}, {1, {0x1E}}},
        {{0, u'A'}, {1, {0x1E}}},
        {{0, u'0'}, {1, {0x0B}}},
        {{0, u')'}, {1, {0x0B}}},
        {{0, u'\r'}, {1, {0x1C}}},
        {{0, u'\\'}, {1, {0x2B}}},
        {{0, u'?'}, {1, {0x35}}},        // the last key of the last run
        {{0x01, 0}, {2, {0xE0, 0x48}}},  // up
        {{0x16, 0}, {1, {0x58}}},        // F12
        {{0x18, 0}, {}},                 // past ESC: none of a PC keyboard's
        {{0, u'\u00E9'}, {}},            // a character no US key types
        {{0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scan code " << c.press.scanCode << ", character " << +c.press.character);
        HidUsage usage = usageOf(c.press);
        EXPECT_EQ(usage == 0 ? ScanBytes{} : pressBytes(usage), c.make);
    }
}
