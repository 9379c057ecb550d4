#include "host/uefi/UefiKey.h"

namespace {

// Keys whose HID usages follow one another, with what they type, unshifted and
// shifted: A (04h) to 0 (27h), Enter (28h) to \ (31h), and ; (33h) to / (38h).
struct KeyRun {
    HidUsage first;
    const char16_t* unshifted;
    const char16_t* shifted;
};
constexpr KeyRun kRuns[] = {
    {0x04, u"abcdefghijklmnopqrstuvwxyz1234567890", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ!@#$%^&*()"},
    {0x28, u"\r\x1b\b\t -=[]\\", u"\r\x1b\b\t _+{}|"},
    {0x33, u";'`,./", u":\"~<>?"},
};

// UEFI's scan codes 01h to 17h: up, down, right, left, Home, End, Insert, Delete,
// Page Up, Page Down, F1 to F12, ESC.
constexpr HidUsage kScanCodes[] = {0x52, 0x51, 0x4F, 0x50, 0x4A, 0x4D, 0x49, 0x4C, 0x4B, 0x4E, 0x3A, 0x3B,
                                   0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x29};

}  // namespace

HidUsage usageOf(UefiKeyPress press) {
    if (press.scanCode != 0) {
        return press.scanCode <= sizeof kScanCodes / sizeof kScanCodes[0] ? kScanCodes[press.scanCode - 1] : 0;
    }
    if (press.character == 0) return 0;
    for (const KeyRun& run : kRuns) {
        for (const char16_t* keys : {run.unshifted, run.shifted}) {
            for (int i = 0; keys[i] != 0; ++i) {
                if (keys[i] == press.character) return static_cast<HidUsage>(run.first + i);
            }
        }
    }
    return 0;
}
