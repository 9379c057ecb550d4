#pragma once
#include <cstdint>

// Far memory on hosts (the contract is in common/FarMemory.h): a plain byte array,
// or, for the planar window, four 64 KiB planes side by side and the map mask that
// selects the planes a store reaches; the other planes keep their bytes. The core
// includes this through common/FarMemory.h, so it stays freestanding: the copies
// and fills are the compiler's own memcpy and memset.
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
        if (mapMask_ == nullptr) {
            bytes_[offset] = value;
            return;
        }
        for (uint32_t plane = 0; plane < 4; ++plane) {
            if (selects(plane)) bytes_[plane * kPlaneSize + offset] = value;
        }
    }

    // A plain block takes its bytes with no test between them.
    void storeSpaced(uint16_t offset, uint16_t step, const uint8_t* values, uint16_t count) const {
        for (uint32_t plane = 0; plane < 4; ++plane) {
            if (!selects(plane)) continue;
            uint8_t* to = bytes_ + plane * kPlaneSize + offset;
            for (uint16_t i = 0; i < count; ++i) to[uint32_t{step} * i] = values[i];
        }
    }

    void store16(uint16_t offset, uint16_t value) const {
        store8(offset, static_cast<uint8_t>(value));
        store8(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
    }

    void fill(uint16_t offset, uint16_t count, uint8_t value) const {
        for (uint32_t plane = 0; plane < 4; ++plane) {
            if (selects(plane)) __builtin_memset(bytes_ + plane * kPlaneSize + offset, value, count);
        }
    }

    // One block copy a selected plane; the source is read as plain memory.
    void copyFrom(uint16_t offset, FarMemory source, uint16_t sourceOffset, uint16_t count) const {
        for (uint32_t plane = 0; plane < 4; ++plane) {
            if (selects(plane))
                __builtin_memcpy(bytes_ + plane * kPlaneSize + offset, source.bytes_ + sourceOffset, count);
        }
    }

private:
    // Plain memory is plane 0 alone.
    bool selects(uint32_t plane) const { return mapMask_ == nullptr ? plane == 0 : ((*mapMask_ >> plane) & 1) != 0; }

    uint8_t* bytes_ = nullptr;
    const uint8_t* mapMask_ = nullptr;
};
