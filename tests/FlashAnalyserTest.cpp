// The flash analyser on sequences whose answer is known: a whole picture flashing
// at 3 Hz passes and at 5 Hz fails; a small patch at 10 Hz passes; saturated red
// fails at 5 Hz where the same change of light would not count; a dim flicker and
// one in light above 0.8 are no flashes.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tools/flash/FlashAnalyser.h"

namespace {

constexpr int kWidth = 96, kHeight = 72;
constexpr double kRate = 60;

using Rgb = std::array<uint8_t, 3>;

struct SequenceCase {
    const char* name;
    double hertz;        // flashes a second: one period is a pair of opposing changes
    Rgb on, off;         // the patch's two states
    int patchW, patchH;  // the patch, at the top left; the rest stays `off`
    bool generalFails, redFails;
};

// Four seconds of the patch switching between its states, `hertz` times a second.
std::vector<FlashAnalyser::Second> analyse(const SequenceCase& c, int block) {
    FlashAnalyser analyser(kWidth, kHeight, kRate, block);
    std::vector<uint8_t> picture(size_t{3} * kWidth * kHeight);
    for (int frame = 0; frame < 4 * kRate; ++frame) {
        bool on = static_cast<int>(frame * 2 * c.hertz / kRate) % 2 == 1;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgb& colour = on && x < c.patchW && y < c.patchH ? c.on : c.off;
                std::copy(colour.begin(), colour.end(), &picture[size_t{3} * (y * kWidth + x)]);
            }
        }
        analyser.addPicture(picture.data());
    }
    return analyser.seconds();
}

TEST(FlashAnalyser, KnownSequences) {
    const Rgb black{0, 0, 0}, white{255, 255, 255}, red{255, 0, 0}, grey{128, 128, 128};
    const Rgb dim{20, 20, 20}, bright{240, 240, 240}, brighter{255, 255, 255};
    const Rgb darkRed{120, 0, 0}, darkerRed{100, 0, 0};
    // A field is 32 × 24 pixels; a quarter of it, 192 pixels.
    const SequenceCase cases[] = {
        {"3 Hz, the whole picture", 3, white, black, kWidth, kHeight, false, false},
        {"5 Hz, the whole picture", 5, white, black, kWidth, kHeight, true, false},
        {"10 Hz, a patch of a sixth of a field", 10, white, black, 16, 8, false, false},
        {"10 Hz, a patch of half a field", 10, white, black, 32, 12, true, false},
        {"5 Hz, saturated red on black", 5, red, black, kWidth, kHeight, true, true},
        {"5 Hz, saturated red on grey of nearly its light", 5, red, grey, kWidth, kHeight, false, true},
        {"5 Hz, a flicker too dim to count", 5, dim, black, kWidth, kHeight, false, false},
        {"5 Hz, light above 0.8 both ways", 5, brighter, bright, kWidth, kHeight, false, false},
        {"5 Hz, red changing too little", 5, darkRed, darkerRed, kWidth, kHeight, false, false},
    };
    for (const SequenceCase& c : cases) {
        for (int block : {1, 8}) {
            SCOPED_TRACE(std::string(c.name) + ", cells of " + std::to_string(block));
            std::vector<FlashAnalyser::Second> seconds = analyse(c, block);
            ASSERT_EQ(seconds.size(), 4u);
            bool general = false, red = false;
            for (const FlashAnalyser::Second& second : seconds) {
                general = general || second.general > FlashAnalyser::kMostShare;
                red = red || second.red > FlashAnalyser::kMostShare;
            }
            EXPECT_EQ(general, c.generalFails);
            EXPECT_EQ(red, c.redFails);
        }
    }
}

}  // namespace
