#include "host/uefi/Runtime.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace {
EFI_HANDLE theImage = nullptr;
EFI_SYSTEM_TABLE* theSystem = nullptr;

// The compiler takes what operator new gives to be aligned to 16 bytes (and may use
// aligned vector stores on it); the pool aligns to 8. So each block starts 8 or 16
// bytes into what the pool gave, with the pool's address just before it.
constexpr size_t kAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

void* allocate(size_t size) {
    void* pool = nullptr;
    if (theSystem->BootServices->AllocatePool(EfiLoaderData, size + kAlignment, &pool) != EFI_SUCCESS) {
        giveUp(u"littleintro: out of memory");
    }
    auto address = reinterpret_cast<uintptr_t>(pool) + sizeof(void*);
    address = (address + kAlignment - 1) & ~(kAlignment - 1);
    reinterpret_cast<void**>(address)[-1] = pool;
    return reinterpret_cast<void*>(address);
}

void release(void* memory) {
    if (memory != nullptr) theSystem->BootServices->FreePool(static_cast<void**>(memory)[-1]);
}
}  // namespace

void startRuntime(EFI_HANDLE image, EFI_SYSTEM_TABLE* system) {
    theImage = image;
    theSystem = system;
}

EFI_SYSTEM_TABLE* firmware() { return theSystem; }

void sayLine(const char16_t* text) {
    theSystem->ConOut->OutputString(theSystem->ConOut, ucs2(text));
    theSystem->ConOut->OutputString(theSystem->ConOut, ucs2(u"\r\n"));
}

void giveUp(const char16_t* why) {
    sayLine(why);
    theSystem->BootServices->Exit(theImage, EFI_ABORTED, 0, nullptr);
    for (;;) {
    }
}

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, size_t) noexcept { release(memory); }
void operator delete[](void* memory, size_t) noexcept { release(memory); }

namespace std {
void __throw_bad_alloc() { giveUp(u"littleintro: out of memory"); }
void __throw_bad_array_new_length() { giveUp(u"littleintro: out of memory"); }
void __throw_length_error(const char*) { giveUp(u"littleintro: a container outgrew its size"); }
void __throw_out_of_range_fmt(const char*, ...) { giveUp(u"littleintro: an index out of range"); }
void __throw_bad_optional_access() { giveUp(u"littleintro: an empty optional read"); }
}  // namespace std

extern "C" {

// The compiler turns loops into calls of these, so they are the string instructions
// themselves (fast on any x86-64 since the Pentium Pro's fast strings), not loops
// that it would turn into calls of themselves.
void* memcpy(void* to, const void* from, size_t size) {
    void* out = to;
    asm volatile("rep movsb" : "+D"(out), "+S"(from), "+c"(size) : : "memory");
    return to;
}

void* memmove(void* to, const void* from, size_t size) {
    if (to <= from || static_cast<const uint8_t*>(from) + size <= to) return memcpy(to, from, size);
    // Overlapping with the source first: from the last byte down.
    void* out = static_cast<uint8_t*>(to) + size - 1;
    const void* in = static_cast<const uint8_t*>(from) + size - 1;
    asm volatile("std; rep movsb; cld" : "+D"(out), "+S"(in), "+c"(size) : : "memory");
    return to;
}

void* memset(void* to, int value, size_t size) {
    void* out = to;
    asm volatile("rep stosb" : "+D"(out), "+c"(size) : "a"(value) : "memory");
    return to;
}

int memcmp(const void* a, const void* b, size_t size) {
    const auto* x = static_cast<const uint8_t*>(a);
    const auto* y = static_cast<const uint8_t*>(b);
    for (size_t i = 0; i < size; ++i) {
        if (x[i] != y[i]) return x[i] < y[i] ? -1 : 1;
    }
    return 0;
}

// x · 2^n, one doubling or halving at a time: exact for the pace's small steps.
double ldexp(double x, int n) {
    for (; n > 0; --n) x *= 2;
    for (; n < 0; ++n) x /= 2;
    return x;
}

// To the nearest, halves away from zero; the pace's counts are far inside 2^52.
long long llround(double x) {
    auto whole = static_cast<long long>(x);  // toward zero
    double rest = x - static_cast<double>(whole);
    if (rest >= 0.5) return whole + 1;
    if (rest <= -0.5) return whole - 1;
    return whole;
}
}
