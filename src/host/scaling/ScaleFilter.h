#pragma once

// How the picture is scaled to a screen's 4:3 area.
enum class ScaleFilter {
    Nearest,  // nearest neighbours all the way: sharp, uneven pixels at odd sizes
    Sharp,    // nearest up to the largest whole multiple, then smooth: sharp and even
    Linear,   // smooth all the way: soft
};
