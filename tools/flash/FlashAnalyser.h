#pragma once
#include <cstdint>
#include <vector>

// Counts flashes in a sequence of RGB pictures, against the general-flash and
// red-flash thresholds of WCAG 2.x:
//
// - a general flash is a pair of opposing changes of the relative luminance, each
//   of 0.1 or more, the darker state below 0.8;
// - a red flash is a pair of opposing transitions to or from a saturated red
//   (R / (R + G + B) of 0.8 or more), each changing (R - G - B) x 320, negatives
//   taken as 0, by more than 20 (R, G and B linear, from 0 to 1);
// - a picture fails in a second that holds more than three of either kind (seven
//   transitions or more) over more than a quarter of a 10-degree field, which, for
//   a screen at the usual distance, is taken as a third by a third of the picture.
//
// The light is pooled (linear R, G and B averaged) in square cells of `block`
// pixels, 1 for pixel by pixel; each cell's swings are followed on their own. At
// each picture the cells whose last second held seven transitions or more, the last
// of them within the last sixtieth of a second (one refresh of a display: flashes
// that close are concurrent), make a mask, and the share of the worst-placed field
// that it covers is that picture's figure; a second of the sequence fails when one
// of its pictures' figures is above a quarter.
class FlashAnalyser {
public:
    FlashAnalyser(int width, int height, double rate, int block = 1);

    // One picture: width × height pixels of red, green and blue, row by row.
    void addPicture(const uint8_t* rgb);

    // For each second of the sequence from the first picture: the largest share of a
    // field covered by cells flashing more than three times a second.
    struct Second {
        double general = 0;
        double red = 0;
    };
    const std::vector<Second>& seconds() const { return seconds_; }
    static constexpr double kMostShare = 0.25;

    int fieldWidth() const { return fieldWidth_ * block_; }
    int fieldHeight() const { return fieldHeight_ * block_; }
    uint64_t pictures() const { return pictures_; }

private:
    // One cell's swings of one measure: the state it last turned from and the way it
    // has gone since, and the pictures of its last seven transitions.
    struct Swing {
        float low = 0, high = 0;  // before the first transition: the extremes so far
        float turn = 0;           // after it: the extreme of the way it is going
        bool lowSaturated = false, highSaturated = false, turnSaturated = false;
        int8_t way = 0;  // +1 rising, -1 falling, 0 not yet moved
        uint8_t next = 0;
        uint32_t count = 0;
        uint32_t at[7] = {};
    };
    void follow(Swing& swing, float value, bool saturated, bool red) const;
    void turnTo(Swing& swing, float value, bool saturated, int8_t way) const;
    bool flashingNow(const Swing& swing) const;
    double worstFieldShare(const std::vector<uint8_t>& mask) const;

    int width_, height_, block_;
    int cellsAcross_, cellsDown_;
    int fieldWidth_, fieldHeight_;  // in cells
    double rate_;
    uint64_t pictures_ = 0;
    std::vector<Swing> light_, red_;
    std::vector<float> cellR_, cellG_, cellB_;
    std::vector<Second> seconds_;
};
