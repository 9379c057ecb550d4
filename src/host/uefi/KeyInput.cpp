/*
 * Polls the firmware's console for key presses, through the extended protocol if the constructor
 * obtained it and otherwise through the plain one.
 */
#include "host/uefi/KeyInput.h"

KeyInput::KeyInput() {
    EFI_GUID guid = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL_GUID;
    void* ex = nullptr;
    EFI_SYSTEM_TABLE* system = firmware();
    if (system->BootServices->HandleProtocol(system->ConsoleInHandle, &guid, &ex) == EFI_SUCCESS) {
        ex_ = static_cast<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL*>(ex);
    }
}

std::optional<UefiKeyPress> KeyInput::next() {
    // Each pass takes one keystroke off the queue, so skipping an empty one moves on to the next,
    // and an empty queue or a read error ends the loop.
    for (;;) {
        EFI_INPUT_KEY key{};
        if (ex_ != nullptr) {
            EFI_KEY_DATA data{};
            if (ex_->ReadKeyStrokeEx(ex_, &data) != EFI_SUCCESS) return std::nullopt;
            key = data.Key;
        } else {
            SIMPLE_INPUT_INTERFACE* in = firmware()->ConIn;
            if (in->ReadKeyStroke(in, &key) != EFI_SUCCESS) return std::nullopt;
        }
        // A press of Shift or a lock key alone, which some consoles report, is no key.
        if (key.ScanCode != 0 || key.UnicodeChar != 0) return UefiKeyPress{key.ScanCode, key.UnicodeChar};
    }
}
