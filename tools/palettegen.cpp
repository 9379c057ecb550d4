// Writes the first routine's 768-byte palette as C++ initialiser text, so that the
// cosine waves are computed once, at build time, and never by the intro itself.
//
//   component(i) = 127 + 127·cos(2π·(i − φ)/L), rounded to the nearest integer,
//
// with (L, φ) = (213.33, 212.34) for red, (232.72, 13.0) for green and
// (287.635, 39.87) for blue. Entry 0 is black, and the red of entry 33 is 195.
//
// That red is the one component within a thousandth of a half: the formula gives
// 195.5004, which rounds to 196 in double and in single precision alike. The
// intro's table has always held 195, as a generator whose cosine was off by a few
// millionths would have made it; the pictures must stay the same, so the entry is
// stored as the table has it, not as the formula rounds it.
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

struct Wave {
    double length;
    double phase;
};

constexpr Wave kWaves[3] = {{213.33, 212.34}, {232.72, 13.0}, {287.635, 39.87}};

int component(int entry, Wave wave) {
    if (entry == 0) return 0;
    if (entry == 33 && wave.phase == kWaves[0].phase) return 195;
    return static_cast<int>(
        std::round(127.0 + 127.0 * std::cos(2.0 * std::numbers::pi * (entry - wave.phase) / wave.length)));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: palettegen OUTPUT\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// Made by tools/palettegen.cpp at build time.\n");
    for (int entry = 0; entry < 256; ++entry) {
        std::fprintf(out, "%d, %d, %d,\n", component(entry, kWaves[0]), component(entry, kWaves[1]),
                     component(entry, kWaves[2]));
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
