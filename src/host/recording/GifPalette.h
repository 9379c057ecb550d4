#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

// The global colour table of a recording: each colour takes the next number the
// first time a frame draws it, up to 256. Frames drawn in numbers of this table
// need no table of their own.
class GifPalette {
public:
    static constexpr int kNone = -1;

    // The colour's number, given now if the colour is new and the table has room;
    // kNone if it is full.
    int number(uint32_t colour);
    // The colour's number if it has one, else kNone.
    int find(uint32_t colour) const;
    const std::vector<uint32_t>& colours() const { return colours_; }

private:
    std::vector<uint32_t> colours_;
    std::unordered_map<uint32_t, int> numbers_;
};
