#pragma once
#include <cstdint>

// A block of memory outside the program's own data: the work buffer, the text
// screen, the mode-13h frame and the mode-12h planar window. Offsets are 16-bit, as
// within one real-mode segment.
//
// On DOS it is a segment reached through a spare segment register (platform/dos).
// On hosts it is a plain byte array, or, for the planar window, four 64 KiB planes
// side by side: a store lands in every plane whose bit is set in the map mask, and
// the other planes keep their bytes; a load reads plane 0.
#if defined(LITTLEINTRO_DOS)
#include "platform/dos/FarMemoryDos.h"
#else

class FarMemory {
public:
    static constexpr uint32_t kPlaneSize = 0x10000;

    constexpr FarMemory() = default;
    constexpr explicit FarMemory(uint8_t* bytes) : bytes_(bytes) {}
    constexpr FarMemory(uint8_t* planes, const uint8_t* mapMask) : bytes_(planes), mapMask_(mapMask) {}

    uint8_t load8(uint16_t offset) const { return bytes_[offset]; }

    // Low byte first. On a little-endian host that is one 16-bit load, which the
    // first routine's table reads want.
    uint16_t load16(uint16_t offset) const {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        uint16_t value;
        __builtin_memcpy(&value, bytes_ + offset, sizeof value);
        return value;
#else
        return static_cast<uint16_t>(bytes_[offset] | (bytes_[offset + 1] << 8));
#endif
    }

    void store8(uint16_t offset, uint8_t value) const {
        for (uint32_t plane = 0; plane < 4; ++plane) {
            if (selects(plane)) bytes_[plane * kPlaneSize + offset] = value;
        }
    }

    void store16(uint16_t offset, uint16_t value) const {
        store8(offset, static_cast<uint8_t>(value));
        store8(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
    }

    // Ranges stay within the block: offset + count never passes 65536.
    void fill(uint16_t offset, uint16_t count, uint8_t value) const {
        for (uint32_t plane = 0; plane < 4; ++plane) {
            if (!selects(plane)) continue;
            uint8_t* to = bytes_ + plane * kPlaneSize + offset;
            for (uint32_t i = 0; i < count; ++i) to[i] = value;
        }
    }

    // Copies count bytes from source at sourceOffset to this block at offset.
    void copyFrom(uint16_t offset, FarMemory source, uint16_t sourceOffset, uint16_t count) const {
        for (uint32_t plane = 0; plane < 4; ++plane) {
            if (!selects(plane)) continue;
            uint8_t* to = bytes_ + plane * kPlaneSize + offset;
            for (uint32_t i = 0; i < count; ++i) to[i] = source.load8(static_cast<uint16_t>(sourceOffset + i));
        }
    }

private:
    // Plain memory is plane 0 alone.
    bool selects(uint32_t plane) const {
        return mapMask_ == nullptr ? plane == 0 : ((*mapMask_ >> plane) & 1) != 0;
    }

    uint8_t* bytes_ = nullptr;
    const uint8_t* mapMask_ = nullptr;
};

#endif
