#pragma once
#include <array>
#include <memory>
#include <string>

#include "host/files/OutputFile.h"
#include "host/recording/GifTimeline.h"
#include "host/recording/Recorder.h"
#include "host/recording/RecordingFrame.h"

struct GifFileType;

// An animated GIF of the intro, 640 × 480 (see RecordingFrame.h), looping.
//
// Colours are exact, with no dithering. A frame begins at most every 2 cs (see
// FrameTimeline) and only when the picture has changed, so still screens cost one
// frame. The first frame is whole, in the global table of its colours; each after
// it holds only the rectangle whose colours changed, in a table of its own with
// just the colours it draws, and its unchanged pixels transparent over what is
// left in place.
// A part of a GIF frame.
struct GifRectangle {
    uint32_t left = 0, top = 0, width = kRecordingWidth, height = kRecordingHeight;
};

class GifRecorder : public Recorder {
public:
    static std::unique_ptr<GifRecorder> open(const std::string& path, Existing existing, std::string& reason);
    ~GifRecorder() override;

    bool addFrame(const Vga& vga, uint64_t frame, double seconds) override;
    bool finish(std::string& reason) override;

private:
    GifRecorder(const std::string& path, Existing existing) : file_(path, existing) {}
    bool start(const PalettedFrame& first);
    bool write(const PalettedFrame& frame, uint16_t delay);
    void markKept(const PalettedFrame& frame);
    const std::vector<uint8_t>& numbersToSend(const PalettedFrame& frame, GifRectangle box,
                                              const std::array<int, 256>& local, int transparent);
    void fail(const std::string& what, int error);

    OutputFile file_;
    GifFileType* gif_ = nullptr;
    FrameTimeline timeline_;
    PalettedFrame pending_;       // begun, its delay not yet known
    PalettedFrame shown_;         // the last frame written: what the canvas shows
    std::vector<uint8_t> kept_;   // 1 for each pixel of the frame being written that it shows already
    std::vector<uint8_t> clear_;  // the rectangle's numbers, kept pixels transparent
    std::vector<uint8_t> own_;    // the same, kept pixels in their colours where the table has them
    std::vector<uint32_t> globalColours_;
    bool hasPending_ = false;
    std::string error_;
};
