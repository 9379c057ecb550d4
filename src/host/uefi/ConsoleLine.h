#pragma once
#include <cstdint>

// A line for the firmware's console, made of text and numbers (the firmware's
// console has no formatting of its own here), cut at its capacity.
class ConsoleLine {
public:
    ConsoleLine& operator<<(const char* text);
    // With `decimals` digits after the point, rounded to the nearest.
    ConsoleLine& number(double value, int decimals = 0);
    // Says it (Firmware.h's sayLine).
    void say() const;

private:
    static constexpr int kCapacity = 160;
    char16_t text_[kCapacity + 1] = {};
    int size_ = 0;
};
