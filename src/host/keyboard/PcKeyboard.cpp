#include "host/keyboard/PcKeyboard.h"

#include <initializer_list>

#include "common/ScanCode.h"

namespace {

constexpr HidUsage kPrintScreen = 0x46;
constexpr HidUsage kPause = 0x48;

struct KeyCode {
    HidUsage key;
    uint8_t code;  // set-1 make code
    bool extended;
};

// A 104/105-key keyboard in set 1, by HID usage. Print Screen and Pause are
// sequences of their own.
constexpr KeyCode kKeys[] = {
    {0x04, 0x1E, false}, {0x05, 0x30, false}, {0x06, 0x2E, false}, {0x07, 0x20, false},  // A B C D
    {0x08, 0x12, false}, {0x09, 0x21, false}, {0x0A, 0x22, false}, {0x0B, 0x23, false},  // E F G H
    {0x0C, 0x17, false}, {0x0D, 0x24, false}, {0x0E, 0x25, false}, {0x0F, 0x26, false},  // I J K L
    {0x10, 0x32, false}, {0x11, 0x31, false}, {0x12, 0x18, false}, {0x13, 0x19, false},  // M N O P
    {0x14, 0x10, false}, {0x15, 0x13, false}, {0x16, 0x1F, false}, {0x17, 0x14, false},  // Q R S T
    {0x18, 0x16, false}, {0x19, 0x2F, false}, {0x1A, 0x11, false}, {0x1B, 0x2D, false},  // U V W X
    {0x1C, 0x15, false}, {0x1D, 0x2C, false},                                            // Y Z
    {0x1E, 0x02, false}, {0x1F, 0x03, false}, {0x20, 0x04, false}, {0x21, 0x05, false},  // 1 2 3 4
    {0x22, 0x06, false}, {0x23, 0x07, false}, {0x24, 0x08, false}, {0x25, 0x09, false},  // 5 6 7 8
    {0x26, 0x0A, false}, {0x27, 0x0B, false},                                            // 9 0
    {0x28, 0x1C, false},                                                                 // Enter
    {0x29, 0x01, false},                                                                 // Escape
    {0x2A, 0x0E, false},                                                                 // Backspace
    {0x2B, 0x0F, false},                                                                 // Tab
    {0x2C, 0x39, false},                                                                 // Space
    {0x2D, 0x0C, false}, {0x2E, 0x0D, false},                                            // - =
    {0x2F, 0x1A, false}, {0x30, 0x1B, false},                                            // [ ]
    {0x31, 0x2B, false}, {0x32, 0x2B, false},                       // \ and the non-US # beside Enter
    {0x33, 0x27, false}, {0x34, 0x28, false}, {0x35, 0x29, false},  // ; ' `
    {0x36, 0x33, false}, {0x37, 0x34, false}, {0x38, 0x35, false},  // , . /
    {0x39, 0x3A, false},                                            // Caps Lock
    {0x3A, 0x3B, false}, {0x3B, 0x3C, false}, {0x3C, 0x3D, false}, {0x3D, 0x3E, false},  // F1-F4
    {0x3E, 0x3F, false}, {0x3F, 0x40, false}, {0x40, 0x41, false}, {0x41, 0x42, false},  // F5-F8
    {0x42, 0x43, false}, {0x43, 0x44, false}, {0x44, 0x57, false}, {0x45, 0x58, false},  // F9-F12
    {0x47, 0x46, false},                                                                 // Scroll Lock
    {0x49, 0x52, true},  {0x4A, 0x47, true},  {0x4B, 0x49, true},                        // Insert Home Page Up
    {0x4C, 0x53, true},  {0x4D, 0x4F, true},  {0x4E, 0x51, true},                        // Delete End Page Down
    {0x4F, 0x4D, true},  {0x50, 0x4B, true},  {0x51, 0x50, true},  {0x52, 0x48, true},   // → ← ↓ ↑
    {0x53, 0x45, false},                                                                 // Num Lock
    {0x54, 0x35, true},  {0x55, 0x37, false}, {0x56, 0x4A, false}, {0x57, 0x4E, false},  // keypad / * - +
    {0x58, 0x1C, true},                                                                  // keypad Enter
    {0x59, 0x4F, false}, {0x5A, 0x50, false}, {0x5B, 0x51, false}, {0x5C, 0x4B, false},  // keypad 1-4
    {0x5D, 0x4C, false}, {0x5E, 0x4D, false}, {0x5F, 0x47, false}, {0x60, 0x48, false},  // keypad 5-8
    {0x61, 0x49, false}, {0x62, 0x52, false}, {0x63, 0x53, false},                       // keypad 9 0 .
    {0x64, 0x56, false},  // the non-US \ beside left Shift
    {0x65, 0x5D, true},   // Application (menu)
    {0xE0, 0x1D, false}, {0xE1, 0x2A, false}, {0xE2, 0x38, false}, {0xE3, 0x5B, true},  // left Ctrl Shift Alt GUI
    {0xE4, 0x1D, true},  {0xE5, 0x36, false}, {0xE6, 0x38, true},  {0xE7, 0x5C, true},  // right Ctrl Shift Alt GUI
};

const KeyCode* find(HidUsage key) {
    for (const KeyCode& entry : kKeys) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

ScanBytes sequence(std::initializer_list<uint8_t> bytes) {
    ScanBytes out;
    for (uint8_t byte : bytes) out.bytes[out.size++] = byte;
    return out;
}

ScanBytes single(const KeyCode& entry, uint8_t code) {
    return entry.extended ? sequence({kExtended, code}) : sequence({code});
}

}  // namespace

ScanBytes pressBytes(HidUsage key) {
    if (key == kPrintScreen) return sequence({kExtended, 0x2A, kExtended, 0x37});
    if (key == kPause) return sequence({0xE1, 0x1D, 0x45, 0xE1, 0x9D, 0xC5});
    const KeyCode* entry = find(key);
    return entry == nullptr ? ScanBytes{} : single(*entry, entry->code);
}

ScanBytes releaseBytes(HidUsage key) {
    if (key == kPrintScreen) return sequence({kExtended, 0xB7, kExtended, 0xAA});
    if (key == kPause) return {};  // Pause has no break code
    const KeyCode* entry = find(key);
    return entry == nullptr ? ScanBytes{} : single(*entry, entry->code | kBreakBit);
}
