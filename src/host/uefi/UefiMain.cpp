// littleintro as a UEFI application (BOOTX64.EFI): the intro over the emulated PC on
// the firmware's screen, keyboard and clock. Started with --pace-report (from the
// UEFI shell), it tells on the console how fast each run went.
#include "host/uefi/Firmware.h"
#include "host/uefi/KeyInput.h"
#include "host/uefi/Runtime.h"
#include "host/uefi/Screen.h"
#include "host/uefi/Stopwatch.h"
#include "host/uefi/UefiRun.h"

namespace {

// True if the options the application was started with hold `word`.
bool startedWith(EFI_HANDLE image, const char16_t* word) {
    EFI_GUID guid = EFI_LOADED_IMAGE_PROTOCOL_GUID;
    void* found = nullptr;
    if (firmware()->BootServices->HandleProtocol(image, &guid, &found) != EFI_SUCCESS) return false;
    auto* loaded = static_cast<EFI_LOADED_IMAGE*>(found);
    const auto* options = static_cast<const char16_t*>(loaded->LoadOptions);
    UINTN size = options == nullptr ? 0 : loaded->LoadOptionsSize / sizeof(char16_t);
    for (UINTN at = 0; at < size; ++at) {
        UINTN i = 0;
        while (word[i] != 0 && at + i < size && options[at + i] == word[i]) ++i;
        if (word[i] == 0) return true;
    }
    return false;
}

}  // namespace

extern "C" EFI_STATUS efi_main(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
    uint64_t started = stamp();
    startRuntime(image, system);
    __builtin_cpu_init();  // for the first routine's choice of vector rows; no constructors run here
    // The firmware's watchdog would reset the machine after five minutes.
    system->BootServices->SetWatchdogTimer(0, 0, 0, nullptr);
    Screen screen;
    if (!screen.open()) {
        sayLine(u"littleintro: the firmware has no graphics output");
        return EFI_UNSUPPORTED;
    }
    KeyInput keys;
    auto run = std::make_unique<UefiRun>(screen, keys, started, startedWith(image, u"--pace-report"));
    run->untilLeft();
    system->ConOut->ClearScreen(system->ConOut);
    return EFI_SUCCESS;
}
