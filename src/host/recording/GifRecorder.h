#pragma once
#include <memory>
#include <string>

#include "host/recording/GifTimeline.h"
#include "host/files/OutputFile.h"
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
class GifRecorder : public Recorder {
public:
    static std::unique_ptr<GifRecorder> open(const std::string& path, std::string& reason);
    ~GifRecorder() override;

    void addFrame(const Vga& vga, uint64_t frame, double seconds) override;
    bool finish(std::string& reason) override;

private:
    explicit GifRecorder(const std::string& path) : file_(path) {}
    bool start(const PalettedFrame& first);
    bool write(const PalettedFrame& frame, uint16_t delay);
    void fail(const std::string& what, int error);

    OutputFile file_;
    GifFileType* gif_ = nullptr;
    FrameTimeline timeline_;
    PalettedFrame pending_;   // begun, its delay not yet known
    std::vector<uint32_t> canvas_;    // what the frames written so far show, 0xRRGGBB a pixel
    std::vector<uint32_t> coloured_;  // the frame being written, likewise
    std::vector<uint32_t> globalColours_;
    bool hasPending_ = false;
    std::string error_;
};
