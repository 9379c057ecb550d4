// makeicon: square icons from a picture that littleintro saved.
//
//   makeicon FRAME.png LEFT SIZE:ICON.png...
//
// FRAME.png is a snapshot at its source size (320×200 for the first routine).
// A VGA monitor shows every mode as 4:3, so a square of the monitor is 3/4 of the
// frame's columns by all of its rows: 240×200 in 320×200, starting at column LEFT.
// Each icon is that square averaged down (or spread up) to SIZE×SIZE, every icon
// pixel the mean of the frame pixels it covers, weighted by how much of each.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/files/PngFile.h"
#include "host/run/ProgramStart.h"

namespace {

// How much of source cell i lies in [from, to), in source cells.
double cover(double from, double to, uint32_t i) {
    return std::max(0.0, std::min(to, i + 1.0) - std::max(from, double(i)));
}

// The square of `side` columns and all rows from column `left`, at size × size.
RgbImage squareAt(const RgbImage& frame, uint32_t left, uint32_t side, uint32_t size) {
    RgbImage icon{size, size, std::vector<uint8_t>(size_t{size} * size * 3)};
    const double xStep = double(side) / size, yStep = double(frame.height) / size;
    for (uint32_t y = 0; y < size; ++y) {
        const double top = y * yStep, bottom = top + yStep;
        for (uint32_t x = 0; x < size; ++x) {
            const double from = left + x * xStep, to = from + xStep;
            double sum[3] = {}, weight = 0;
            for (auto sy = uint32_t(top); sy < std::min(double(frame.height), std::ceil(bottom)); ++sy) {
                for (auto sx = uint32_t(from); sx < std::min(double(left + side), std::ceil(to)); ++sx) {
                    const double w = cover(top, bottom, sy) * cover(from, to, sx);
                    const uint8_t* p = &frame.pixels[(size_t{sy} * frame.width + sx) * 3];
                    for (int c = 0; c < 3; ++c) sum[c] += w * p[c];
                    weight += w;
                }
            }
            uint8_t* q = &icon.pixels[(size_t{y} * size + x) * 3];
            for (int c = 0; c < 3; ++c) q[c] = uint8_t(std::lround(sum[c] / weight));
        }
    }
    return icon;
}

}  // namespace

int main(int argc, char** argv) {
    startProgram("makeicon");
    if (argc < 4) {
        std::fprintf(stderr, "usage: makeicon FRAME.png LEFT SIZE:ICON.png...\n");
        return 2;
    }
    RgbImage frame;
    std::string reason;
    if (!readPng(argv[1], frame, reason)) {
        std::fprintf(stderr, "makeicon: %s\n", reason.c_str());
        return 1;
    }
    const uint32_t side = frame.width * 3 / 4;
    const auto left = uint32_t(std::strtoul(argv[2], nullptr, 10));
    if (left + side > frame.width) {
        std::fprintf(stderr, "makeicon: %s has no square of %u columns from column %u\n", argv[1], side, left);
        return 2;
    }
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t colon = arg.find(':');
        const auto size = uint32_t(std::strtoul(arg.c_str(), nullptr, 10));
        if (colon == std::string::npos || size == 0) {
            std::fprintf(stderr, "makeicon: %s is not SIZE:ICON.png\n", arg.c_str());
            return 2;
        }
        std::string reason;
        if (!writePng(arg.substr(colon + 1), squareAt(frame, left, side, size), reason)) {
            std::fprintf(stderr, "makeicon: %s\n", reason.c_str());
            return 1;
        }
    }
    return 0;
}
