#pragma once
#include <optional>

#include "host/uefi/Firmware.h"
#include "host/uefi/UefiKey.h"

// The firmware's keyboard: the Simple Text Input Ex protocol of the console, or the
// plain one where the console has no Ex.
class KeyInput {
public:
    KeyInput();

    // The next press waiting, if any; never waits.
    std::optional<UefiKeyPress> next();

private:
    EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL* ex_ = nullptr;
};
