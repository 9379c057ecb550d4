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
// Colours are exact: every frame carries the colours in force, with no dithering.
// The first frame's colours become the global table; a frame with other colours
// carries its own. A frame begins at most every 2 cs (see FrameTimeline) and only
// when the picture has changed, so still screens cost one frame. A frame with the
// colours of the frame before it holds only the rectangle that changed, with the
// unchanged pixels in it transparent, drawn over what is left in place.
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
    void fail(const std::string& what, int error);

    OutputFile file_;
    GifFileType* gif_ = nullptr;
    FrameTimeline timeline_;
    PalettedFrame pending_;   // begun, its delay not yet known
    PalettedFrame shown_;     // the last frame written: what the canvas holds
    std::vector<uint32_t> globalColours_;
    bool hasPending_ = false;
    std::string error_;
};
