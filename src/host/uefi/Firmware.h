#pragma once
// The firmware's interfaces as gnu-efi declares them (in C), with its calling
// convention on every function pointer (GNU_EFI_USE_MS_ABI), so that they are
// called directly. Only this room includes them.
extern "C" {
#include <efi.h>
#include <efisetjmp.h>
}

// The system table that efi_main was handed (set by startRuntime).
EFI_SYSTEM_TABLE* firmware();

// The firmware's strings are UCS-2, as char16_t literals are.
inline CHAR16* ucs2(const char16_t* text) { return reinterpret_cast<CHAR16*>(const_cast<char16_t*>(text)); }

// A line on the firmware's console (and its serial copy), with CR LF after it.
void sayLine(const char16_t* text);
