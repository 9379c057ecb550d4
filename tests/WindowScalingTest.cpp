// Where each mode lands on a screen, how the scaler fills it (the window's CPU path
// and the UEFI screen), and the screenshot's size.
#include <gtest/gtest.h>

#include "host/scaling/DisplayGeometry.h"
#include "host/scaling/FrameScaler.h"
#include "host/scaling/PixelBlend.h"
#include "host/web/PageView.h"
#include "platform/emulated/NearestMap.h"

namespace {

// The area expected for one window size, as x, y, width and height.
struct AreaCase {
    int width, height;
    Area area;
};

TEST(WindowScaling, PictureFillsTheLargestCentred4By3Area) {
    // In 1920x1080 the height limits the picture: 1080 * 4 / 3 = 1440 columns, and (1920 - 1440) /
    // 2 = 240 on the left. In 1000x1000 the width does: 750 rows, 125 above. The odd column of
    // 1281x960 leaves x at 0, since half of 1 rounds down.
    const AreaCase cases[] = {
        {640, 480, {0, 0, 640, 480}},   {1920, 1080, {240, 0, 1440, 1080}}, {1000, 1000, {0, 125, 1000, 750}},
        {1281, 960, {0, 0, 1280, 960}}, {3840, 2160, {480, 0, 2880, 2160}},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(pictureArea(c.width, c.height), c.area);
    }
}

// The picture's size, the area it goes into, and the multiple expected on each axis on its own.
struct MultipleCase {
    int sourceWidth, sourceHeight, areaWidth, areaHeight;
    int across, down;
};

TEST(WindowScaling, SharpPicksTheWholeMultipleThatFitsEachAxis) {
    // The quotient rounds down, 1440 / 320 = 4.5 to 4 and 1080 / 200 = 5.4 to 5, but not below 1:
    // 720 columns in 640 still give 1.
    const MultipleCase cases[] = {
        {320, 200, 640, 480, 2, 2},   {320, 200, 1440, 1080, 4, 5}, {320, 200, 1000, 750, 3, 3},
        {320, 200, 1600, 1200, 5, 6}, {640, 480, 640, 480, 1, 1},   {640, 480, 1440, 1080, 2, 2},
        {720, 400, 640, 480, 1, 1},   {720, 400, 1440, 1080, 2, 2}, {720, 400, 1000, 750, 1, 1},
    };
    for (const MultipleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " in " << c.areaWidth << "x"
                                        << c.areaHeight);
        EXPECT_EQ(wholeMultiple(c.sourceWidth, c.areaWidth), c.across);
        EXPECT_EQ(wholeMultiple(c.sourceHeight, c.areaHeight), c.down);
    }
}

TEST(WindowScaling, TapsAtWholeMultiplesAreExact) {
    for (ScaleFilter filter : {ScaleFilter::Nearest, ScaleFilter::Sharp}) {
        std::vector<Tap> taps = axisTaps(200, 1200, filter);
        // 1200 / 200 is 6, so frame row 13 takes source row 2 alone. A tap that doesn't blend has
        // weight 0 and names the same row twice.
        for (int i = 0; i < 1200; ++i) ASSERT_EQ(taps[i], (Tap{i / 6, i / 6, 0})) << i;
    }
}

TEST(WindowScaling, SharpBlendsOnlyAtTheEdgesOfSourcePixels) {
    // 200 rows in 960: four times to 800, then linear; each row shows a solid band of
    // at least three rows, and at most two blended rows lie between bands.
    std::vector<Tap> taps = axisTaps(200, 960, ScaleFilter::Sharp);
    // Lengths of the current runs of blended and solid rows; each kind of row ends the other's
    // run.
    int blendedRun = 0;
    int solidRun = 0;
    for (int i = 0; i < 960; ++i) {
        const Tap& tap = taps[i];
        if (tap.weight != 0) {
            EXPECT_EQ(tap.second, tap.first + 1) << i;
            EXPECT_LE(++blendedRun, 2) << i;
            // Only the first blended row after a band measures it. The run is zero for a second
            // blended row, which has no band of its own to check.
            if (solidRun != 0) {
                EXPECT_GE(solidRun, 3) << i;
            }
            solidRun = 0;
        } else {
            blendedRun = 0;
            ++solidRun;
        }
        if (i > 0) {
            // The source rows may repeat but not go backwards, or the picture would be out of
            // order.
            EXPECT_LE(taps[i - 1].first, tap.first) << i;
        }
    }
    EXPECT_EQ(taps.front(), (Tap{0, 0, 0}));
    EXPECT_EQ(taps.back(), (Tap{199, 199, 0}));
    // Linear blends nearly everywhere.
    std::vector<Tap> linear = axisTaps(200, 960, ScaleFilter::Linear);
    int linearBlended = 0;
    for (const Tap& tap : linear) linearBlended += tap.weight != 0;
    // With at most two blended rows at each of the 199 edges between source rows, Sharp stays
    // within 398, so a count above 700 tells the two filters apart.
    EXPECT_GT(linearBlended, 700);
}

// The first frame of a picture whose neighbouring pixels differ, in 256 colours
// that differ from each other.
DisplayFrame checkerboard(uint32_t width, uint32_t height) {
    DisplayFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pixels.resize(size_t{width} * height);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            // Modulo 256, a step right adds 7 + 128 = 135 and a step down 13 + 128 = 141,
            // whichever way the parity flips, so neighbours along a row or column have different
            // numbers.
            frame.pixels[y * width + x] = static_cast<uint8_t>(x * 7 + y * 13 + (x + y) % 2 * 128);
        }
    }
    // The red byte is the number itself, which alone makes the 256 colours distinct; number 1
    // gives 0x01FE35.
    for (uint32_t n = 0; n < 256; ++n) frame.palette[n] = n << 16 | (255 - n) << 8 | ((n * 53) & 0xFF);
    frame.colours = 256;
    frame.serial = 1;
    // A new picture counts as damaged all over. Boxes run from left and top up to, but not
    // including, right and bottom.
    frame.damage = {{0, 0, width, height}};
    return frame;
}

uint32_t packed(const DisplayFrame& frame, uint32_t x, uint32_t y) { return colourAt(frame, x, y); }

uint32_t packed(const RgbImage& image, uint32_t x, uint32_t y) {
    // Rows of three bytes a pixel follow each other without padding, and the first byte ends up
    // highest: 01, FE, 35 give 0x01FE35.
    const uint8_t* pixel = &image.pixels[3 * (y * image.width + x)];
    return uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
}

// The next frame, with nothing changed yet: the one before goes to the log, as
// FrameMaker keeps it.
void nextFrame(DisplayFrame& frame) {
    frame.log.keep(frame.serial, frame.width, frame.height, frame.paletteChanged, frame.damage);
    ++frame.serial;
    frame.damage.clear();
    frame.paletteChanged = false;
}

// A pixel takes another colour, and its box is the frame's damage.
void changePixel(DisplayFrame& frame, uint32_t x, uint32_t y) {
    uint8_t& number = frame.pixels[y * frame.width + x];
    // Adding 97 modulo 256 can't give the old number back, and since the palette's colours are
    // distinct the colour changes too.
    number = static_cast<uint8_t>(number + 97);
    frame.damage.push_back({x, y, x + 1, y + 1});
}

struct FrameCase {
    uint32_t sourceWidth, sourceHeight;
    int width, height;
};

TEST(WindowScaling, SourcePixelCentresKeepTheirColourAndTheBordersAreBlack) {
    // Each at least twice across and down, so that every source pixel has a solid centre.
    const FrameCase cases[] = {{320, 200, 1920, 1080}, {720, 400, 1920, 1080}, {640, 480, 1300, 1000}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " in " << c.width << "x"
                                        << c.height);
        DisplayFrame picture = checkerboard(c.sourceWidth, c.sourceHeight);
        FrameScaler scaler;
        scaler.update(picture, c.width, c.height, ScaleFilter::Sharp);
        Area area = pictureArea(c.width, c.height);
        for (uint32_t y = 0; y < c.sourceHeight; y += 7) {
            for (uint32_t x = 0; x < c.sourceWidth; x += 5) {
                // The middle of source pixel x lies at (2x + 1) / 2 source pixels, scaled to the
                // area. For 320 columns in 1440, x = 5 gives 11 * 1440 / 640 = 24, and with the
                // border of 240 that is frame column 264.
                int frameX = area.x + static_cast<int>((2 * x + 1) * area.width / (2 * c.sourceWidth));
                int frameY = area.y + static_cast<int>((2 * y + 1) * area.height / (2 * c.sourceHeight));
                ASSERT_EQ(scaler.frame()[frameY * c.width + frameX], packed(picture, x, y)) << x << "," << y;
            }
        }
        // The first and last frame pixels are border in each case: 240 columns at the sides of
        // 1920x1080, and 12 rows or more above and below in 1300x1000.
        EXPECT_EQ(scaler.frame()[0], 0u);
        EXPECT_EQ(scaler.frame().back(), 0u);
    }
}

TEST(WindowScaling, OnlyRowsOfChangedSourceRowsAreRedrawn) {
    DisplayFrame picture = checkerboard(320, 200);
    FrameScaler scaler;
    std::vector<RowSpan> first = scaler.update(picture, 1280, 960, ScaleFilter::Sharp);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].count, 960);
    EXPECT_TRUE(scaler.update(picture, 1280, 960, ScaleFilter::Sharp).empty());  // the same frame
    nextFrame(picture);
    EXPECT_TRUE(scaler.update(picture, 1280, 960, ScaleFilter::Sharp).empty());  // one with no damage
    nextFrame(picture);
    changePixel(picture, 10, 100);  // one pixel of row 100
    std::vector<RowSpan> spans = scaler.update(picture, 1280, 960, ScaleFilter::Sharp);
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_LE(spans[0].first, 480);  // row 100 of 200 covers frame rows 480 to 484
    EXPECT_GE(spans[0].first + spans[0].count, 485);
    // The five rows that show row 100, and at most one more on either side where it blends with
    // its neighbours.
    EXPECT_LE(spans[0].count, 7);
    // A new window size redraws all.
    EXPECT_EQ(scaler.update(picture, 1000, 750, ScaleFilter::Sharp).front().count, 750);
}

bool insideSomeSpan(const std::vector<RowSpan>& spans, int x, int y) {
    for (const RowSpan& span : spans) {
        // Spans are half open: a span with first 480 and count 5 holds rows 480 to 484.
        if (y >= span.first && y < span.first + span.count && x >= span.left && x < span.left + span.width) return true;
    }
    return false;
}

struct IncrementalCase {
    uint32_t sourceWidth, sourceHeight;
    int width, height;
    ScaleFilter filter;
};

// Drawing only what changed must leave the frame a whole redraw would, and every
// frame pixel that changed must lie in a span that is said to have changed.
TEST(WindowScaling, RedrawingWhatChangedGivesTheWholeRedrawsFrame) {
    const IncrementalCase cases[] = {
        {320, 200, 2880 + 960, 2160, ScaleFilter::Sharp},  // nine times across, a blend down
        {640, 480, 3840, 2160, ScaleFilter::Sharp},        // blends both ways
        {720, 400, 1280, 960, ScaleFilter::Linear},
        {720, 400, 320, 240, ScaleFilter::Nearest},  // columns left out
        {320, 200, 640, 480, ScaleFilter::Sharp},
    };
    for (const IncrementalCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " in " << c.width << "x"
                                        << c.height << " filter " << static_cast<int>(c.filter));
        DisplayFrame picture = checkerboard(c.sourceWidth, c.sourceHeight);
        FrameScaler scaler;
        scaler.update(picture, c.width, c.height, c.filter);
        // A box in the middle, single pixels at the edges, points far apart in a few
        // rows (the second routine's), a whole row, two frames' damage drawn at once,
        // then a colour changed under its number.
        const uint32_t w = c.sourceWidth, h = c.sourceHeight;
        for (int step = 0; step < 6; ++step) {
            nextFrame(picture);
            if (step == 0) {
                for (uint32_t y = h / 3; y < h / 2; ++y)
                    for (uint32_t x = w / 4; x < w / 2; x += 3) changePixel(picture, x, y);
            } else if (step == 2) {
                for (uint32_t y = h / 4; y < h / 4 + 5; ++y)
                    for (uint32_t x : {3u, 8u + y % 2, 40u, w / 2 + 1, w - 1}) changePixel(picture, x, y);
            } else if (step == 1) {
                changePixel(picture, 0, 0);
                changePixel(picture, w - 1, h / 2);
                changePixel(picture, w / 2, h - 1);
            } else if (step == 3) {
                for (uint32_t x = 0; x < w; ++x) changePixel(picture, x, h / 5);
            } else if (step == 4) {
                changePixel(picture, w / 3, h / 3);
                nextFrame(picture);
                changePixel(picture, w / 3 - 1, h / 3);
                changePixel(picture, 1, h - 1);
            } else {
                picture.palette[picture.pixels[w + 1]] ^= 0x00FF00;
                picture.paletteChanged = true;
            }
            std::vector<uint32_t> before = scaler.frame();
            std::vector<RowSpan> spans = scaler.update(picture, c.width, c.height, c.filter);
            FrameScaler fresh;
            fresh.update(picture, c.width, c.height, c.filter);
            ASSERT_EQ(scaler.frame(), fresh.frame()) << "after step " << step;
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    size_t i = size_t(y) * c.width + x;
                    if (before[i] != scaler.frame()[i]) {
                        ASSERT_TRUE(insideSomeSpan(spans, x, y)) << x << "," << y;
                    }
                }
            }
        }
    }
}

// The row blend in 16-bit lanes (the page's) is the plain one, at every weight and
// over a row whose bytes end between two steps of sixteen.
TEST(WindowScaling, RowBlendInLanesIsThePlainOne) {
    constexpr int kPixels = 37;
    std::vector<uint32_t> a(kPixels), b(kPixels), plain(kPixels), lanes(kPixels);
    for (int i = 0; i < kPixels; ++i) {
        a[i] = static_cast<uint32_t>(i) * 2654435761u;
        b[i] = ~a[i] * 40503u;
    }
    for (uint32_t weight = 0; weight < 256; ++weight) {
        blendRow(plain.data(), a.data(), b.data(), kPixels, weight);
        blendRowInLanes(lanes.data(), a.data(), b.data(), kPixels, weight);
        ASSERT_EQ(lanes, plain) << "weight " << weight;
    }
}

// 0x00RRGGBB as a canvas's R, G, B, FFh bytes, read as one little-endian word.
uint32_t canvasBytes(uint32_t colour) {
    return 0xFF000000 | (colour & 0xFF) << 16 | (colour & 0xFF00) | (colour >> 16 & 0xFF);
}

// The page's view, its image rows put where it says, is the window's sharp frame of
// an area that fills it, in a canvas's bytes: whole, after changes of a pixel, of
// rows spread over the picture (the first routine's), of the colours, and drawn
// again at a new size from the frame it kept when its run ended.
TEST(WindowScaling, ThePagesViewIsTheWindowsSharpArea) {
    const FrameCase cases[] = {
        {320, 200, 1176, 882}, {320, 200, 1280, 960}, {640, 480, 1440, 1080}, {720, 400, 1176, 882}};
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sourceWidth << "x" << c.sourceHeight << " in " << c.width << "x"
                                        << c.height);
        DisplayFrame picture = checkerboard(c.sourceWidth, c.sourceHeight);
        PageView view;
        std::vector<uint32_t> shown;
        auto drawAndCompare = [&](const DisplayFrame& expected, int width, int height, bool whole) {
            shown.resize(size_t(width) * height);
            const int count = view.draw(whole);
            for (int i = 0; i < count; ++i) {
                const int32_t* put = view.puts() + 3 * i;
                std::copy_n(view.pixels() + size_t(put[1]) * width, size_t(put[2]) * width,
                            shown.begin() + ptrdiff_t(put[0]) * width);
            }
            FrameScaler window;
            window.update(expected, width, height, ScaleFilter::Sharp);
            for (size_t i = 0; i < shown.size(); ++i) {
                ASSERT_EQ(shown[i], canvasBytes(window.frame()[i])) << i % width << "," << i / width;
            }
        };
        view.begin();
        view.resize(c.width, c.height);
        view.show(picture);
        drawAndCompare(picture, c.width, c.height, false);
        nextFrame(picture);
        changePixel(picture, c.sourceWidth - 1, c.sourceHeight / 2);
        drawAndCompare(picture, c.width, c.height, false);
        nextFrame(picture);
        for (uint32_t y = 1; y < c.sourceHeight; y += 3) {
            for (uint32_t x = y % 4; x < c.sourceWidth; x += 4) changePixel(picture, x, y);
        }
        drawAndCompare(picture, c.width, c.height, false);
        nextFrame(picture);
        picture.palette[picture.pixels[0]] ^= 0x00FF00;
        picture.paletteChanged = true;
        drawAndCompare(picture, c.width, c.height, false);
        view.keep();
        const DisplayFrame last = picture;
        picture = checkerboard(c.sourceWidth, c.sourceHeight);  // (the run's frame, gone)
        view.resize(c.width / 2, c.height / 2);
        drawAndCompare(last, c.width / 2, c.height / 2, true);
    }
}

// How often each source pixel is repeated; a down of 0 marks a height that is no whole multiple.
struct ScreenshotCase {
    uint32_t width, height, monitorWidth, monitorHeight, across, down;
};

TEST(WindowScaling, ScreenshotsAreAspectCorrectedByRepeatingPixels) {
    const ScreenshotCase cases[] = {
        {320, 200, 1600, 1200, 5, 6}, {640, 480, 640, 480, 1, 1}, {720, 400, 1440, 1080, 2, 0}};
    for (const ScreenshotCase& c : cases) {
        RgbImage source = toRgb(checkerboard(c.width, c.height));
        PictureSize size = monitorSize(c.width, c.height);
        RgbImage shown = resampleNearest(source, size.width, size.height);
        EXPECT_EQ(shown.width, c.monitorWidth);
        EXPECT_EQ(shown.height, c.monitorHeight);
        for (uint32_t y = 0; y < shown.height; y += 3) {
            for (uint32_t x = 0; x < shown.width; x += 3) {
                uint32_t fromX = x * c.width / shown.width;
                uint32_t fromY = y * c.height / shown.height;
                if (c.down != 0) {
                    ASSERT_EQ(fromY, y / c.down);
                }
                ASSERT_EQ(fromX, x / c.across);
                ASSERT_EQ(packed(shown, x, y), packed(source, fromX, fromY));
            }
        }
    }
}

}  // namespace
