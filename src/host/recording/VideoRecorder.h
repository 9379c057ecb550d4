#pragma once
#include <sys/types.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/files/OutputFile.h"
#include "host/recording/PictureQueue.h"
#include "host/recording/Recorder.h"
#include "host/recording/RecordingFrame.h"
#include "host/recording/RecordingOptions.h"

// True for the video names a recording may have: .mp4, .webm and .mkv.
bool isVideoExtension(const std::string& extension);

// True if the video format of `path` can give every frame at `rate` a time of its
// own: .webm and .mkv keep times in milliseconds, so at most 1000 frames a second.
// False with a one-line reason.
bool videoHoldsRate(const std::string& path, double rate, std::string& reason);

// True if an executable named ffmpeg is in one of PATH's folders.
bool ffmpegOnPath();

// A video of the intro made by the ffmpeg program: 640 × 480 RGB frames (see
// RecordingFrame.h) go down a pipe at a constant frame rate, each read's picture
// repeated for as many frames as its time covers. ffmpeg writes the OutputFile's
// temporary file, which becomes the target when ffmpeg has ended cleanly.
// .mp4 is H.264 and .webm VP9, both 4:2:0 at 1280 × 960 by default (each pixel
// doubled, so that chroma subsampling loses no colour), BT.709, or RGB and
// lossless at --record-quality lossless; .mkv is lossless FFV1 in RGB, at 640 × 480
// by default. --record-scale N makes any of them N × 640 by N × 480.
//
// ffmpeg runs in a process group of its own, so that the terminal's Ctrl+C
// reaches only littleintro, which then ends the video properly. An ffmpeg that
// dies, or stalls (takes no frame, or does not finish its file, for
// kStallSeconds), is stopped with its process group (any program it started too)
// and fails the recording, and nothing of it is left; so does one that ends without
// writing a byte.
//
// The pictures go to ffmpeg from a thread of their own, through a queue of
// kQueuedPictures (PictureQueue.h): an encoder slower than the intro for a while
// does not slow the intro down; one that falls further behind makes it wait, which
// waited() tells.
class VideoRecorder : public Recorder {
public:
    static constexpr int kStallSeconds = 10;
    static constexpr size_t kQueuedPictures = 64;  // about a second at the refresh

    static std::unique_ptr<VideoRecorder> open(const std::string& path, double rate, const RecordingSettings& settings,
                                               Existing existing, std::string& reason);
    ~VideoRecorder() override;

    bool wantsFrame() const override { return true; }
    bool addFrame(const DisplayFrame* frame, double seconds) override;
    bool finish(std::string& reason) override;
    const std::string& path() const override { return file_.path(); }
    double waited() const override { return queue_.waited(); }

private:
    VideoRecorder(const std::string& path, double rate, const RecordingSettings& settings, Existing existing)
        : file_(path, existing), rate_(rate), settings_(settings) {}
    bool launch(std::string& reason);
    bool send(const uint8_t* bytes, size_t count);
    void sendQueued();
    void stopSending();
    bool endFfmpeg();
    bool stopFfmpeg() const;

    OutputFile file_;
    double rate_;
    RecordingSettings settings_;
    double elapsed_ = 0;
    int pipe_ = -1;
    pid_t ffmpeg_ = -1;
    std::string broken_;   // why the frames stopped going to ffmpeg (the sender's)
    uint64_t frames_ = 0;  // sent (the sender's)
    PictureQueue queue_{kQueuedPictures};
    std::thread sender_;
    RecordingDamage damage_{true};  // what changed since the picture was sent, new colours too
    std::vector<uint8_t> picture_;  // the picture sent, 640 × 480 RGB
};
