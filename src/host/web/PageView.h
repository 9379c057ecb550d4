#pragma once
#include <cstdint>
#include <vector>

#include "host/scaling/DisplayGeometry.h"
#include "platform/emulated/DisplayFrame.h"

// The page's view where it has no WebGL: the picture scaled by the window's sharp
// filter (axisTaps) to the 4:3 area's device pixels, in a canvas's R, G, B, FFh,
// for the page to put into #view as it is (the browser scales nothing).
//
// Each source row is scaled across once, into a line kept for it; each area row is
// then a line, or two of them blended, as in FrameScaler. The view is an image of
// the area's width, the lines first and the area's rows after them, and a draw says
// which of its rows go to which area rows. Only what changed is made and put again:
// a twelfth of the first routine's picture changes at a read, spread over all of
// it, a third of the area's rows.
//
// The page sets the size when it places #view (0 × 0 for none: the WebGL painter
// scales by itself), and draws at each picture it is shown; the frame shown last
// is kept once its run ends, so that the view can be drawn again at a new size.
class PageView {
public:
    // More runs of rows than this are put as one, from the first to the last: a
    // put costs WebKitGTK so much that 66 a picture held the first routine below
    // its pace, and Chromium no more than the rows between them.
    static constexpr size_t kMostPuts = 8;

    void resize(int width, int height);
    // A run begins: its frames are counted afresh, so the next is drawn whole.
    void begin() { whole_ = true; }
    // The frame the page is shown now; it must live until the next, or until `keep`.
    void show(const DisplayFrame& frame) { frame_ = &frame; }
    // The run ends: the frame shown last is copied, for drawing again later.
    void keep();
    // Makes what changed since the last draw (all of it if `whole`); returns the
    // number of puts, three words each from puts(): the first area row, the image
    // row that goes there, and how many rows from both.
    int draw(bool whole);

    const uint32_t* pixels() const { return image_.data(); }
    const int32_t* puts() const { return puts_.data(); }

private:
    void reshape(const DisplayFrame& frame);
    void scaleAcross(const DisplayFrame& frame, uint32_t row);
    uint32_t* line(int imageRow) { return image_.data() + size_t(imageRow) * width_; }
    void put(int areaRow, int imageRow);

    int width_ = 0;
    int height_ = 0;
    uint32_t sourceWidth_ = 0;
    uint32_t sourceHeight_ = 0;
    bool whole_ = true;
    const DisplayFrame* frame_ = nullptr;
    DisplayFrame kept_;
    uint64_t drawn_ = 0;               // the serial of the frame drawn last
    std::vector<Tap> columns_;         // the area's columns from source columns
    std::vector<Tap> rows_;            // the area's rows from source rows
    std::vector<uint32_t> image_;      // the lines, then the blended rows
    std::vector<uint32_t> sourceRow_;  // one source row in R, G, B, FFh
    std::vector<uint8_t> changed_;     // the source rows that changed since the last draw
    std::vector<int32_t> puts_;
};

// The page's one view.
PageView& pageView();
