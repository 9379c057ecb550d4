#pragma once
#include <array>
#include <cstdint>

// The 8×16 character set of the VGA's 80×25 text mode, in code page 437 order:
// 16 bytes a character, one per scan line from the top, bit 7 the leftmost pixel.
extern const std::array<uint8_t, 256 * 16> kCp437Font;
