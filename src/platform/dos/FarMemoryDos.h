#pragma once
#include <cstdint>

// Far memory on DOS (the contract is in common/FarMemory.h): a real-mode segment,
// reached through FS so that DS, ES and SS stay on the program's own segment, as gcc
// assumes. The string instructions need ES for their destination; they borrow it and
// give it back.
//
// Every access is a volatile asm, so gcc keeps them in program order.
class FarMemory {
public:
    constexpr FarMemory() = default;
    constexpr explicit FarMemory(uint16_t segment) : segment_(segment) {}

    uint8_t load8(uint16_t offset) const {
        uint8_t value;
        asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0" : "=q"(value) : "r"(segment_), "r"(uint32_t{offset}));
        return value;
    }

    uint16_t load16(uint16_t offset) const {
        uint16_t value;
        asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0" : "=r"(value) : "r"(segment_), "r"(uint32_t{offset}));
        return value;
    }

    void store8(uint16_t offset, uint8_t value) const {
        asm volatile("movw %w0, %%fs\n\tmovb %2, %%fs:(%k1)" : : "r"(segment_), "r"(uint32_t{offset}), "q"(value));
    }

    void storeSpaced(uint16_t offset, uint16_t step, const uint8_t* values, uint16_t count) const {
        for (uint16_t i = 0; i < count; ++i) store8(static_cast<uint16_t>(offset + step * i), values[i]);
    }

    void store16(uint16_t offset, uint16_t value) const {
        asm volatile("movw %w0, %%fs\n\tmovw %2, %%fs:(%k1)" : : "r"(segment_), "r"(uint32_t{offset}), "r"(value));
    }

    // Ranges stay within the segment: offset + count never passes 65536. Whole
    // doublewords first (the orbit bitmap's 61,440 bytes take 15,360 stores), then
    // the odd bytes.
    void fill(uint16_t offset, uint16_t count, uint8_t value) const {
        uint32_t pattern = value * 0x01010101u;
        uint32_t to = offset;
        uint32_t words = count >> 2;
        uint32_t bytes = count & 3;
        asm volatile(
            "pushw %%es\n\t"
            "movw %w4, %%es\n\t"
            "rep stosl\n\t"
            "movw %w3, %%cx\n\t"
            "rep stosb\n\t"
            "popw %%es"
            : "+D"(to), "+c"(words)
            : "a"(pattern), "r"(bytes), "r"(segment_)
            : "memory");
    }

    // Copies count bytes from source at sourceOffset to this block at offset: words
    // from FS:SI to ES:DI, then the odd byte.
    void copyFrom(uint16_t offset, FarMemory source, uint16_t sourceOffset, uint16_t count) const {
        uint32_t to = offset;
        uint32_t from = sourceOffset;
        uint32_t words = count >> 1;
        asm volatile(
            "pushw %%es\n\t"
            "movw %w3, %%es\n\t"
            "movw %w4, %%fs\n\t"
            "rep movsw %%fs:(%%si), %%es:(%%di)\n\t"
            "testb $1, %b5\n\t"
            "jz 1f\n\t"
            "movsb %%fs:(%%si), %%es:(%%di)\n"
            "1:\n\t"
            "popw %%es"
            : "+D"(to), "+S"(from), "+c"(words)
            : "r"(segment_), "r"(source.segment_), "q"(count)
            : "memory", "cc");
    }

    uint16_t segment() const { return segment_; }

private:
    uint16_t segment_ = 0;
};
