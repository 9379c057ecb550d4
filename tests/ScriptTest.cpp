/*
 * Checks the text parsers for keys, clock times and captures, and the check on repeated read
 * numbers, by comparing what they return or expecting a ScriptError.
 */
#include <gtest/gtest.h>

#include "host/run/Script.h"

namespace {

TEST(Script, KeysParse) {
    auto keys = parseKeys("5=39,6=b9,20=1");
    EXPECT_EQ(keys, (std::map<uint64_t, uint8_t>{{5, 0x39}, {6, 0xB9}, {20, 0x01}}));
}

TEST(Script, MalformedInputIsRefused) {
    // 5=100 does not fit a byte, and the last text is 2^64, one more than a uint64_t can hold;
    // both must throw, not be cut down to fit.
    const char* badKeys[] = {"",          "5",     "5=",         "=39",       "0=39",
                             "5=100",     "5=xy",  "5=39,",      "5=39,5=B9", "-1=39",
                             "5=39;6=B9", ",5=39", "5=39,,6=B9", "5= 39",     "18446744073709551616=39"};
    for (const char* text : badKeys) EXPECT_THROW(parseKeys(text), ScriptError) << text;
    const char* badClocks[] = {"", "1:23", "12-34", "60:00", "00:60", "ab:cd", "12:345"};
    for (const char* text : badClocks) EXPECT_THROW(parseClock(text), ScriptError) << text;
    const char* badCaptures[] = {"19", "19:", ":x.png", "0:x.png", "x:y.png"};
    for (const char* text : badCaptures) EXPECT_THROW(parseCapture(text), ScriptError) << text;
    EXPECT_THROW(checkDistinctReads({{3, "a"}, {3, "b"}}, "--dump"), ScriptError);
}

TEST(Script, ClockDigitsAreBcdBytes) {
    CmosClock::Time time = parseClock("12:34");
    // The two digits become the two nibbles, so "12" gives 0x12 (18), not 12.
    EXPECT_EQ(time.minutes, 0x12);
    EXPECT_EQ(time.seconds, 0x34);
    // Only the first colon separates; the later one stays in the path.
    Capture capture = parseCapture("19:dir/a:b.png");
    EXPECT_EQ(capture.read, 19u);
    EXPECT_EQ(capture.path, "dir/a:b.png");
}

}  // namespace
