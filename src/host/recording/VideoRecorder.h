#pragma once
#include <memory>
#include <string>
#include <sys/types.h>

#include "host/recording/Recorder.h"

// True for the video names a recording may have: .mp4, .webm and .mkv.
bool isVideoExtension(const std::string& extension);

// True if an executable named ffmpeg is in one of PATH's folders.
bool ffmpegOnPath();

// A video of the intro made by the ffmpeg program: 640 × 480 RGB frames (see
// RecordingFrame.h) go down a pipe at a constant frame rate, each read's picture
// repeated for as many frames as its time covers. ffmpeg writes a hidden file in
// the target's folder, renamed to the target when it has ended cleanly.
// .mp4 is H.264 and .webm VP9, both 4:2:0; .mkv is lossless FFV1 in RGB.
class VideoRecorder : public Recorder {
public:
    static std::unique_ptr<VideoRecorder> open(const std::string& path, double rate, std::string& reason);
    ~VideoRecorder() override;

    void addFrame(const Vga& vga, uint64_t frame, double seconds) override;
    bool finish(std::string& reason) override;

private:
    VideoRecorder(std::string path, double rate) : path_(std::move(path)), rate_(rate) {}
    bool launch(std::string& reason);
    bool endFfmpeg();

    std::string path_;
    std::string temporary_;
    double rate_;
    double elapsed_ = 0;
    int pipe_ = -1;
    pid_t ffmpeg_ = -1;
    bool broken_ = false;
    uint64_t frames_ = 0;
};
