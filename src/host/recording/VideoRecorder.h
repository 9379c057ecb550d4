#pragma once
#include <sys/types.h>
#include <memory>
#include <string>
#include <vector>

#include "host/files/OutputFile.h"
#include "host/recording/Recorder.h"
#include "host/recording/RecordingFrame.h"

// True for the video names a recording may have: .mp4, .webm and .mkv.
bool isVideoExtension(const std::string& extension);

// True if an executable named ffmpeg is in one of PATH's folders.
bool ffmpegOnPath();

// A video of the intro made by the ffmpeg program: 640 × 480 RGB frames (see
// RecordingFrame.h) go down a pipe at a constant frame rate, each read's picture
// repeated for as many frames as its time covers. ffmpeg writes the OutputFile's
// temporary file, which becomes the target when ffmpeg has ended cleanly.
// .mp4 is H.264 and .webm VP9, both 4:2:0 at 1280 × 960 (each pixel doubled, so
// that chroma subsampling loses no colour), BT.709; .mkv is lossless FFV1 in RGB
// at 640 × 480.
//
// ffmpeg runs in a process group of its own, so that the terminal's Ctrl+C
// reaches only littleintro, which then ends the video properly. An ffmpeg that
// dies, or stalls (takes no frame, or does not finish its file, for
// kStallSeconds), is stopped with its process group (any program it started too)
// and fails the recording, and nothing of it is left; so does one that ends without
// writing a byte.
class VideoRecorder : public Recorder {
public:
    static constexpr int kStallSeconds = 10;

    static std::unique_ptr<VideoRecorder> open(const std::string& path, double rate, Existing existing,
                                               std::string& reason);
    ~VideoRecorder() override;

    bool wantsFrame() const override { return true; }
    bool addFrame(const DisplayFrame* frame, double seconds) override;
    bool finish(std::string& reason) override;

private:
    VideoRecorder(const std::string& path, double rate, Existing existing) : file_(path, existing), rate_(rate) {}
    bool launch(std::string& reason);
    bool send(const uint8_t* bytes, size_t count);
    bool endFfmpeg();
    bool stopFfmpeg() const;

    OutputFile file_;
    double rate_;
    double elapsed_ = 0;
    int pipe_ = -1;
    pid_t ffmpeg_ = -1;
    std::string broken_;  // why the frames stopped going to ffmpeg
    uint64_t frames_ = 0;
    RecordingDamage damage_{true};  // what changed since the picture was sent, new colours too
    std::vector<uint8_t> picture_;  // the picture sent, 640 × 480 RGB
};
