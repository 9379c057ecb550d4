/*
 * Gathers text in a fixed buffer, dropping what exceeds its capacity, and turns numbers into
 * digits through a scaled integer.
 */
#include "host/uefi/ConsoleLine.h"

#include "host/uefi/Firmware.h"

ConsoleLine& ConsoleLine::operator<<(const char* text) {
    for (; *text != 0 && size_ < kCapacity; ++text) text_[size_++] = static_cast<char16_t>(*text);
    return *this;
}

ConsoleLine& ConsoleLine::number(double value, int decimals) {
    if (value < 0) {
        *this << "-";
        value = -value;
    }
    uint64_t scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    auto fixed = static_cast<uint64_t>(value * static_cast<double>(scale) + 0.5);
    char digits[24];
    int count = 0;
    // Lowest digit first, zero-padded to reach the units: 0.05 at two decimals becomes 5, 0, 0.
    do {
        digits[count++] = static_cast<char>('0' + fixed % 10);
        fixed /= 10;
    } while (fixed != 0 || count <= decimals);
    for (int i = count - 1; i >= 0; --i) {
        if (i == decimals - 1) *this << ".";
        char digit[2] = {digits[i], 0};
        *this << digit;
    }
    return *this;
}

// Appending leaves the last element zero, so the text is terminated even when full.
void ConsoleLine::say() const { sayLine(text_); }
