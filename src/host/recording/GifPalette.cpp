/*
 * The vector gives a number's colour and the map a colour's number, so both grow together.
 */
#include "host/recording/GifPalette.h"

int GifPalette::number(uint32_t colour) {
    int found = find(colour);
    // With the table full, a new colour leaves here as kNone.
    if (found != kNone || colours_.size() == 256) return found;
    int given = static_cast<int>(colours_.size());
    colours_.push_back(colour);
    numbers_.emplace(colour, given);
    return given;
}

int GifPalette::find(uint32_t colour) const {
    auto found = numbers_.find(colour);
    return found == numbers_.end() ? kNone : found->second;
}
